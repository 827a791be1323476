// TLanguageResourceManagerOx: listing, automatic choice, switching, registration, reading of
// embedded and external translations, and the notifications that follow a switch. The checked
// translation reader (ApplyTranslation) is in TranslationReader.cpp.
#include "orvex/i18n/LanguageResourceManagerOx.h"

#include <algorithm>
#include <filesystem>

#include "orvex/i18n/LocaleTable.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/LanguageConsts.h"
#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/TextTable.h"

namespace fs = std::filesystem;

namespace ox {

namespace {

String Upper(String s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool EqualNoCase(const String& a, const String& b) { return Upper(a) == Upper(b); }

}  // namespace

TLanguageResourceManagerOx::TLanguageResourceManagerOx(TComponent* owner) : TComponent(owner) {
  // Lets IndexOf accept an abbreviation in any case; callers then take the list's own spelling.
  languageList_.SetCaseSensitive(false);
  std::size_t count = 0;
  const TEmbeddedResourceOx* own = OrvexLanguageResources(count);
  embedded_.Add(own, count);
}

// Components on both lists may outlive the manager, so each must drop its link to it, or it would
// notify a destroyed object when it is freed later.
TLanguageResourceManagerOx::~TLanguageResourceManagerOx() {
  for (auto& r : resObjects_)
    if (r->ref_) r->ref_->RemoveFreeNotification(this);
  for (TComponent* c : consumers_) c->RemoveFreeNotification(this);
}

void TLanguageResourceManagerOx::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // A component that dies without unregistering must not be read into or told afterwards.
  std::erase_if(resObjects_, [component](const auto& r) { return r->ref_ == component; });
  std::erase(consumers_, component);
}

const TResObjectOx& TLanguageResourceManagerOx::GetResObject(int index) const {
  if (index < 0 || index >= ResObjectCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *resObjects_[index];
}

String TLanguageResourceManagerOx::EffectiveFolder() const {
  if (!folder_.empty()) return folder_;
  std::error_code ec;
  // When the working directory cannot be read, current_path gives an empty path and the result is
  // the relative "Res". The directory is asked for on each call, so changing it moves the default
  // folder.
  return (fs::current_path(ec) / "Res").string();
}

// Rebuilds the list from the current placement and leaves active_ alone, even if the active
// language is no longer listed. The base name means different things: a class name for embedded
// resources, a file name without endings for external ones.
void TLanguageResourceManagerOx::LoadListOfAvailableLanguages(const String& baseFileName) {
  languageList_.Clear();
  if (placement_ == TLanguageResourcePlacementOx::lrpEmbeddedOx) {
    // Names that begin with the prefix and carry exactly three characters after it.
    const String prefix = Upper(baseFileName) + "_";
    // For base TOrvexLanguageConsts the prefix has 21 characters, so TORVEXLANGUAGECONSTS_RUS,
    // with 24, fits and gives RUS. Names() is upper case and sorted already, so the list needs no
    // sorting here.
    for (const String& name : embedded_.Names())
      if (name.size() == prefix.size() + 3 && name.compare(0, prefix.size(), prefix) == 0)
        languageList_.Add(name.substr(prefix.size()));
    return;
  }
  // With the error code, a missing or unreadable folder gives an empty list instead of an
  // exception.
  std::error_code ec;
  fs::directory_iterator it(EffectiveFolder(), ec), end;
  std::vector<String> found;
  for (; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    String file = it->path().filename().string();
    // <base>.<ABC>.dfm, base and ending compared without case.
    if (file.size() != baseFileName.size() + 8) continue;
    // The ending ".RUS.dfm" takes 8 characters, so the length check above keeps every cut in
    // range. OrvexLangConsts.rus.dfm has 15 + 8 = 23 characters, and the three from index 16 give
    // RUS.
    if (!EqualNoCase(file.substr(0, baseFileName.size() + 1), baseFileName + ".")) continue;
    if (!EqualNoCase(file.substr(file.size() - 4), ".dfm")) continue;
    String abbr = Upper(file.substr(baseFileName.size() + 1, 3));
    // Unlike the embedded branch, this one keeps only abbreviations in the locale table, so a file
    // with another three-letter middle part is passed over. The search for duplicates matters
    // where a folder can hold two spellings of one file name.
    if (FindLocaleByAbbr(abbr) && std::find(found.begin(), found.end(), abbr) == found.end()) found.push_back(abbr);
  }
  // Directory order differs between machines; sorted keeps the menu stable.
  std::sort(found.begin(), found.end());
  for (const String& abbr : found) languageList_.Add(abbr);
}

// Switches in a fixed order: active_ first, because the readers build their resource and file
// names from it, then every registered object, then the consumers, which can therefore rely on the
// new texts. An abbreviation that is not listed throws before anything has changed.
void TLanguageResourceManagerOx::SetActiveLanguageAbbr(const String& abbr) {
  if (abbr == active_) return;
  int index = languageList_.IndexOf(abbr);
  if (index < 0) throw EInvalidOperation("Language \"" + abbr + "\" is not supported");
  active_ = languageList_.Get(index);
  // A copy: a reader's error display may register or unregister objects.
  std::vector<TResObjectOx*> objects;
  for (auto& r : resObjects_) objects.push_back(r.get());
  for (TResObjectOx* r : objects) ReadObjectResource(*r);
  NotifyAllConsumersChange();
}

// Tries the exact locale, then its primary language, then ENU, and accepts only what is listed. An
// empty result means none of them is; passed on to SetActiveLanguageAbbr, it throws if a language
// is already active.
String TLanguageResourceManagerOx::AutoselectLanguage(std::uint32_t localeId) const {
  auto listed = [this](const String& abbr) { return !abbr.empty() && languageList_.IndexOf(abbr) >= 0; };
  String own = GetSuffixForLocale(localeId);
  if (listed(own)) return languageList_.Get(languageList_.IndexOf(own));
  // The low ten bits of a Windows locale id are the primary language: 0x0C07, German in Austria,
  // becomes 0x07, German in general.
  String primary = GetSuffixForLocale(localeId & 0x3FF);
  if (listed(primary)) return languageList_.Get(languageList_.IndexOf(primary));
  if (listed("ENU")) return "ENU";
  return String();
}

// Works out a choice for the user's locale but does not switch to it. What is returned after the
// handler has run is not compared with the list again; SetActiveLanguageAbbr makes that check.
String TLanguageResourceManagerOx::AutoselectLanguage() {
  String abbr = AutoselectLanguage(LocaleIdFromPosix(UserPosixLocale()));
  if (OnAutoselectLanguage) OnAutoselectLanguage(this, abbr);
  return abbr;
}

String TLanguageResourceManagerOx::GetNativeLanguageName(const String& languageAbbr) {
  const TLocaleInfoOx* l = FindLocaleByAbbr(languageAbbr);
  return l ? l->NativeName : String();
}

String TLanguageResourceManagerOx::GetSuffixForLocale(std::uint32_t localeId) {
  if (localeId == 0) return String();
  const TLocaleInfoOx* l = FindLocaleById(localeId);
  return l ? l->Abbr : String();
}

// Compares with case, unlike languageList_.IndexOf: in a list holding RUS, "rus" gives -1 here.
int TLanguageResourceManagerOx::IndexOfLanguage(const String& langId) const {
  for (int i = 0; i < languageList_.Count(); ++i)
    if (languageList_.Get(i) == langId) return i;
  return -1;
}

void TLanguageResourceManagerOx::AddLocalizableObject(TComponent* component, const String& resourceName,
                                                      const String& defaultResourceLanguage,
                                                      const String& extResourceFileName) {
  if (!component) throw EInvalidArgument("AddLocalizableObject: no component");
  auto entry = std::make_unique<TResObjectOx>();
  entry->ref_ = component;
  entry->resourceName_ = resourceName;
  entry->defaultLanguage_ = defaultResourceLanguage;
  entry->extFileName_ = extResourceFileName;
  // The entry lives on the heap, so this pointer stays valid when the vector moves its elements to
  // grow.
  TResObjectOx* added = entry.get();
  resObjects_.push_back(std::move(entry));
  component->FreeNotification(this);
  // Registered after a switch: it still gets the active texts.
  if (!active_.empty() && !EqualNoCase(active_, defaultResourceLanguage)) ReadObjectResource(*added);
}

void TLanguageResourceManagerOx::DeleteLocalizableObject(TComponent* component) {
  std::erase_if(resObjects_, [component](const auto& r) { return r->ref_ == component; });
  // Both registrations share one free notification, so the link goes only when the component is
  // not a consumer either. Dropping it earlier would leave a dangling pointer in consumers_ once
  // the component dies. DeleteChangeNotifyConsumer makes the same check the other way round.
  if (std::find(consumers_.begin(), consumers_.end(), component) == consumers_.end() && component)
    component->RemoveFreeNotification(this);
}

void TLanguageResourceManagerOx::AddChangeNotifyConsumer(TComponent* component, const String& defaultResourceLanguage) {
  if (!component) throw EInvalidArgument("AddChangeNotifyConsumer: no component");
  consumers_.push_back(component);
  component->FreeNotification(this);
  // A consumer that joins after a switch is told at once, unless its own default language is the
  // active one and it has nothing to update.
  if (!active_.empty() && !EqualNoCase(active_, defaultResourceLanguage)) NotifyConsumerChange(component);
}

void TLanguageResourceManagerOx::DeleteChangeNotifyConsumer(TComponent* component) {
  std::erase(consumers_, component);
  bool registered = std::any_of(resObjects_.begin(), resObjects_.end(),
                                [component](const auto& r) { return r->ref_ == component; });
  if (!registered && component) component->RemoveFreeNotification(this);
}

// Components that do not implement the interface are skipped silently, so the readers can call
// this for whatever they have just filled.
void TLanguageResourceManagerOx::NotifyConsumerChange(TComponent* component) {
  if (auto* consumer = dynamic_cast<ILanguageResourceLoadNotificationConsumer*>(component))
    consumer->ResourceLanguageChanged();
}

// Tells the root before the components it owns and goes down the tree by ownership, not by visual
// parent.
void TLanguageResourceManagerOx::BroadcastSettingsChanged(TComponent& root) {
  if (auto* listener = dynamic_cast<ISettingsChangedListenerOx*>(&root)) listener->SettingsChanged();
  // Index by index: a listener may add components (a page made on demand) while it runs.
  for (int i = 0; i < root.ComponentCount(); ++i) BroadcastSettingsChanged(*root.Components(i));
}

void TLanguageResourceManagerOx::NotifyAllConsumersChange() {
  // A consumer may add or remove others while it is being told. The loop therefore runs over a
  // copy and looks each one up in the live list before the call, so one that was freed meanwhile,
  // and erased by Notification, is not touched.
  std::vector<TComponent*> consumers = consumers_;
  for (TComponent* c : consumers)
    if (std::find(consumers_.begin(), consumers_.end(), c) != consumers_.end()) NotifyConsumerChange(c);
  if (!OnEnumerateForms) return;
  for (TComponent* form : OnEnumerateForms())
    if (form) BroadcastSettingsChanged(*form);
}

void TLanguageResourceManagerOx::ReadObjectResource(const TResObjectOx& objectRes) {
  ReadResourceFor(objectRes.ref_, objectRes.resourceName_, objectRes.extFileName_);
}

// A registered component is read with the external file name given at registration; for any other,
// resourceName also serves as the base of the file name.
void TLanguageResourceManagerOx::ReadComponentResource(TComponent* component, const String& resourceName) {
  for (auto& r : resObjects_)
    if (r->ref_ == component) return ReadResourceFor(component, resourceName, r->extFileName_);
  ReadResourceFor(component, resourceName, resourceName);
}

void TLanguageResourceManagerOx::ReadResourceFor(TComponent* component, const String& resourceName,
                                                 const String& extFileName) {
  // The embedded lookup goes by the component's class name alone, so neither name passed in
  // affects it.
  if (placement_ == TLanguageResourcePlacementOx::lrpEmbeddedOx)
    ReadComponentEmbeddedResource(component);
  else
    ReadComponentExternalResource(component, extFileName);
  (void)resourceName;
}

// Having no component, no active language or no matching resource is not an error here: the
// component keeps its present texts and is not notified.
void TLanguageResourceManagerOx::ReadComponentEmbeddedResource(TComponent* component) {
  if (!component || active_.empty()) return;
  // A component of class TOrvexLanguageConsts with RUS active asks for TOrvexLanguageConsts_RUS,
  // and Find ignores case, so the class name can be used as it is.
  const TEmbeddedResourceOx* res = embedded_.Find(String(component->ClassName()) + "_" + active_);
  if (!res) return;
  TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(res->Data), res->Size));
  ReadComponentFromStream(component, stream, res->Name);
  NotifyConsumerChange(component);
}

// Tries the exact spelling first, which avoids a scan of the folder in the usual case. An empty
// result means that no file matches in any case.
String TLanguageResourceManagerOx::ExternalFileName(const String& extResourceFileName) const {
  const String wanted = extResourceFileName + "." + active_ + ".dfm";
  fs::path folder = EffectiveFolder();
  std::error_code ec;
  if (fs::is_regular_file(folder / wanted, ec)) return (folder / wanted).string();
  // The listing upper-cases what it found; on a file system with case the file may be spelled
  // otherwise.
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    String file = it->path().filename().string();
    if (EqualNoCase(file, wanted) && !it->is_directory(ec)) return it->path().string();
  }
  return String();
}

void TLanguageResourceManagerOx::ReadComponentExternalResource(TComponent* component, const String& resourceName) {
  // Stricter than the embedded reader, which just returns when no language is active. A missing
  // file, however, is passed over silently here too.
  if (active_.empty()) throw EInvalidOperation("ActiveLanguage is not defined");
  if (!component) return;
  String path = ExternalFileName(resourceName);
  if (path.empty()) return;
  TMemoryStream stream;
  stream.LoadFromFile(path);
  ReadComponentFromStream(component, stream, path);
  NotifyConsumerChange(component);
}

// With a handler this returns, and a switch goes on to the next object. Without one the exception
// leaves SetActiveLanguageAbbr before the remaining objects are read and the consumers are told.
void TLanguageResourceManagerOx::ReportError(const String& message) {
  if (OnError)
    OnError(message);
  else
    throw EReadError(message);
}

// Reads from the stream's current position to its end, then takes one of two ways: a text table
// goes through the checked ApplyTranslation, anything else through the component reader. An
// unknown format throws directly and does not go through OnError.
void TLanguageResourceManagerOx::ReadComponentFromStream(TComponent* component, TStream& stream,
                                                         const String& sourceName) {
  TStreamOriginalFormat format = TestStreamFormat(stream);
  if (format == TStreamOriginalFormat::sofUnknown) throw EReadError("Invalid stream format.");
  std::int64_t size = stream.Size() - stream.Position();
  String bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
  if (size > 0) stream.ReadBuffer(bytes.data(), size);
  if (auto* table = dynamic_cast<ITextTable*>(component)) {
    // An empty string means success; any other result is the message to report.
    String error = ApplyTranslation(*table, bytes, sourceName);
    if (!error.empty()) ReportError(error);
    return;
  }
  // Any other component: its properties as its ReadProperty knows them; an error keeps what
  // was read before it.
  try {
    TMemoryStream binary;
    // TReader takes the binary form, so text is converted first and binary input is copied over
    // unchanged.
    if (format == TStreamOriginalFormat::sofText) {
      TMemoryStream text(bytes);
      ObjectTextToBinary(text, binary);
    } else {
      binary.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    // Writing left the position at the end, so the stream must be rewound before the reader
    // starts.
    binary.SetPosition(0);
    TReader reader(binary);
    reader.ReadRootComponent(*component);
  } catch (const EStreamError& e) {
    ReportError(sourceName + ": " + e.what());
  } catch (const EParserError& e) {
    ReportError(sourceName + ": " + e.what());
  }
}

// The manager is created on the first call and lives until the statics are destroyed.
TLanguageResourceManagerOx& LanguageResourceManager() {
  static const std::unique_ptr<TLanguageResourceManagerOx> instance = [] {
    // The library's texts exist first, so they are freed after the manager that names them.
    TOrvexLanguageConsts& consts = OrvexLanguageConsts();
    auto manager = std::make_unique<TLanguageResourceManagerOx>();
    manager->SetName("LanguageResourceManager");
    // Registers the library's own texts with ENU as their built-in language. No language is active
    // yet, so nothing is read here; the first switch fills them, from OrvexLangConsts.RUS.dfm, for
    // example, when external files are used and RUS is chosen.
    manager->AddLocalizableObject(&consts, consts.ClassName(), "ENU", "OrvexLangConsts");
    return manager;
  }();
  return *instance;
}

}  // namespace ox
