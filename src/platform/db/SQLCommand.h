// TSQLCommand: a statement with its parameters, run on a TSQLConnection. The parameter list
// follows the command text: changing the text re-reads its ":name" markers and keeps the values
// of parameters whose names stay.
#pragma once
#include <cstdint>
#include <memory>

#include "orvex/platform/core/Component.h"
#include "orvex/platform/db/Params.h"
#include "orvex/platform/db/SQLCursor.h"

namespace ox {

class TSQLConnection;

class TSQLCommand : public TComponent {
 public:
  OX_CLASS_NAME(TSQLCommand)
  explicit TSQLCommand(TComponent* owner = nullptr);
  ~TSQLCommand() override;

  // Cleared when the connection is destroyed.
  TSQLConnection* Connection() const { return connection_; }
  void SetConnection(TSQLConnection* connection);

  const String& CommandText() const { return commandText_; }
  void SetCommandText(const String& text);

  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }

  // True (the default): the text's ":name" markers are parameters. False: the text is sent as
  // written and Params is left alone (for statements whose ':' belong to the SQL itself).
  bool ParamCheck() const { return paramCheck_; }
  void SetParamCheck(bool value);

  // Both raise EDatabaseError "Command X has no connection" without one, and open the
  // connection when it is closed.
  std::int64_t Execute();
  std::unique_ptr<TSQLCursor> OpenCursor();
  // Of the last Execute.
  std::int64_t RowsAffected() const { return rowsAffected_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void RefreshParams();
  TSQLConnection& CheckConnection() const;

  TSQLConnection* connection_ = nullptr;
  String commandText_;
  TParams params_;
  bool paramCheck_ = true;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace ox
