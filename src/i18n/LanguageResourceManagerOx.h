// TLanguageResourceManagerOx: the program's interface languages. It lists the languages that
// translations exist for (embedded in the program or as files in a folder), holds the active
// one, reads the active translation into every registered text component when it changes, and
// then tells the change-notify consumers and, along component ownership, every form and what it
// owns, so each re-reads its texts. Used on the main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "orvex/i18n/EmbeddedResources.h"
#include "orvex/platform/core/Component.h"
#include "orvex/platform/core/Strings.h"

namespace ox {

class TStream;

enum class TLanguageResourcePlacementOx { lrpExternalOx, lrpEmbeddedOx };

// Told that a component's texts were reloaded or the language changed.
class ILanguageResourceLoadNotificationConsumer {
 public:
  virtual ~ILanguageResourceLoadNotificationConsumer() = default;
  virtual void ResourceLanguageChanged() = 0;
};

// Receives the settings-changed broadcast that follows a language change; forms, pages, grids
// and dialogs that show texts re-read them here.
class ISettingsChangedListenerOx {
 public:
  virtual ~ISettingsChangedListenerOx() = default;
  virtual void SettingsChanged() = 0;
};

// One registered localizable component.
class TResObjectOx {
 public:
  TComponent* RefResObject() const { return ref_; }
  const String& ResourceName() const { return resourceName_; }
  const String& ExtResourceFileName() const { return extFileName_; }
  const String& DefaultResourceLanguage() const { return defaultLanguage_; }

 private:
  friend class TLanguageResourceManagerOx;
  TComponent* ref_ = nullptr;
  String resourceName_;
  String extFileName_;
  String defaultLanguage_;
};

using TAutoselectResourceLanguageOx = std::function<void(TObject* sender, String& languageAbbr)>;

class TLanguageResourceManagerOx : public TComponent {
 public:
  OX_CLASS_NAME(TLanguageResourceManagerOx)
  // Holds the library's embedded translations from the start.
  explicit TLanguageResourceManagerOx(TComponent* owner = nullptr);
  ~TLanguageResourceManagerOx() override;

  // Abbreviations in upper case; look-ups in it ignore case.
  const TStringList& LanguageList() const { return languageList_; }
  // Rebuilds LanguageList from the resources or files named after baseFileName.
  void LoadListOfAvailableLanguages(const String& baseFileName);

  const String& ActiveLanguageAbbr() const { return active_; }
  // Nothing happens for the current abbreviation (compared exactly). One not listed raises
  // EInvalidOperation `Language "XYZ" is not supported` and the active language stays.
  // Otherwise the listed spelling becomes active, every localizable object reads its resource in
  // registration order, and NotifyAllConsumersChange runs.
  void SetActiveLanguageAbbr(const String& abbr);

  TLanguageResourcePlacementOx ResourcePlacement() const { return placement_; }
  void SetResourcePlacement(TLanguageResourcePlacementOx placement) { placement_ = placement; }
  // Folder of external translation files; empty means <current directory>/Res.
  const String& ResourceFolderPath() const { return folder_; }
  void SetResourceFolderPath(const String& path) { folder_ = path; }

  int ResObjectCount() const { return static_cast<int>(resObjects_.size()); }
  const TResObjectOx& GetResObject(int index) const;

  TAutoselectResourceLanguageOx OnAutoselectLanguage;
  // Receives read errors of translations (file, line and key); without one they are raised
  // after the good keys are applied.
  std::function<void(const String& message)> OnError;
  // The application's forms, the roots of the settings-changed broadcast.
  std::function<std::vector<TComponent*>()> OnEnumerateForms;

  // For the user's locale (LC_ALL, LC_MESSAGES, LANG), then OnAutoselectLanguage.
  String AutoselectLanguage();
  // The locale's own language, else its primary language, else ENU, each when listed; else "".
  String AutoselectLanguage(std::uint32_t localeId) const;
  static String GetNativeLanguageName(const String& languageAbbr);
  static String GetSuffixForLocale(std::uint32_t localeId);
  // Exact comparison; -1 when absent.
  int IndexOfLanguage(const String& langId) const;

  void AddLocalizableObject(TComponent* component, const String& resourceName,
                            const String& defaultResourceLanguage, const String& extResourceFileName);
  void DeleteLocalizableObject(TComponent* component);
  void AddChangeNotifyConsumer(TComponent* component, const String& defaultResourceLanguage);
  void DeleteChangeNotifyConsumer(TComponent* component);
  void NotifyConsumerChange(TComponent* component);
  // Every consumer in order, then the settings-changed broadcast: each form and, depth first,
  // every component it owns.
  void NotifyAllConsumersChange();
  // The broadcast below one root, depth first along ownership.
  static void BroadcastSettingsChanged(TComponent& root);

  void ReadObjectResource(const TResObjectOx& objectRes);
  void ReadComponentResource(TComponent* component, const String& resourceName);
  void ReadComponentExternalResource(TComponent* component, const String& resourceName);
  void ReadComponentEmbeddedResource(TComponent* component);
  // Binary or text component stream; anything else raises EReadError "Invalid stream format.".
  // `sourceName` names the stream in error messages.
  void ReadComponentFromStream(TComponent* component, TStream& stream, const String& sourceName = "stream");

  TEmbeddedResourcesOx& EmbeddedResources() { return embedded_; }
  // The external file of a resource object for the active language, found without case in the
  // folder; empty when it does not exist.
  String ExternalFileName(const String& extResourceFileName) const;
  String EffectiveFolder() const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ReadResourceFor(TComponent* component, const String& resourceName, const String& extFileName);
  void ReportError(const String& message);

  TStringList languageList_;
  String active_;
  TLanguageResourcePlacementOx placement_ = TLanguageResourcePlacementOx::lrpExternalOx;
  String folder_;
  std::vector<std::unique_ptr<TResObjectOx>> resObjects_;
  std::vector<TComponent*> consumers_;
  TEmbeddedResourcesOx embedded_;
};

// The program-wide manager, created on the first call.
TLanguageResourceManagerOx& LanguageResourceManager();

// Reads a translation (binary or text component stream) into a text table: every key is checked
// first (a key the table lacks, a value that is not text, placeholders that differ from the
// English text's), the good keys are applied together, and the bad ones keep their text. Returns
// the first problem as "<source>, line N: ... 'Key' ..." (with the count of further ones), or ""
// when all applied. A stream that does not parse applies nothing and returns its error.
class ITextTable;
String ApplyTranslation(ITextTable& table, std::string_view streamBytes, const String& sourceName);

}  // namespace ox
