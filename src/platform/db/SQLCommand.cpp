// TSQLCommand: keeping Params in step with the command text and running it through the
// connection (see SQLCommand.h).
#include "orvex/platform/db/SQLCommand.h"

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox {

// Holds a statement text, its parameter list and a connection it does not own, and runs the first
// two through the third. A new text rebuilds the list while parameter checking is on. Execute and
// OpenCursor both pass CheckConnection first, then hand over the same text, list and parse flag.
TSQLCommand::TSQLCommand(TComponent* owner) : TComponent(owner), params_(this) {}

// Ends the free notification, so the connection does not call back into a destroyed command.
TSQLCommand::~TSQLCommand() { SetConnection(nullptr); }

void TSQLCommand::SetConnection(TSQLConnection* connection) {
  if (connection == connection_) return;
  if (connection_) connection_->RemoveFreeNotification(this);
  connection_ = connection;
  if (connection_) connection_->FreeNotification(this);
}

void TSQLCommand::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == connection_) connection_ = nullptr;
}

void TSQLCommand::SetCommandText(const String& text) {
  if (text == commandText_) return;
  commandText_ = text;
  if (paramCheck_) RefreshParams();
}

void TSQLCommand::SetParamCheck(bool value) {
  if (value == paramCheck_) return;
  paramCheck_ = value;
  if (paramCheck_) RefreshParams();
}

void TSQLCommand::RefreshParams() {
  TParams fresh;
  // The new list is built apart and takes the old values before it replaces params_, so a parse
  // that throws leaves the old list whole.
  fresh.ParseSQL(commandText_, true);
  fresh.AssignValues(params_);
  params_.Assign(fresh);
}

TSQLConnection& TSQLCommand::CheckConnection() const {
  if (!connection_) {
    String name = Name().empty() ? String(ClassName()) : Name();
    throw EDatabaseError(Format("Command %s has no connection", {name}));
  }
  return *connection_;
}

std::int64_t TSQLCommand::Execute() {
  TSQLConnection& c = CheckConnection();
  // A run that throws leaves the count of the previous one in place.
  rowsAffected_ = c.Run(commandText_, &params_, paramCheck_);
  return rowsAffected_;
}

std::unique_ptr<TSQLCursor> TSQLCommand::OpenCursor() {
  return CheckConnection().Query(commandText_, &params_, paramCheck_);
}

}  // namespace ox
