// BioLife.sqlite: one table of reef and coastal fish with a drawn picture (PNG) and notes of one
// to three paragraphs. A few lengths in inches and a few notes are missing, so that the vertical
// grid's "empty / not empty" grouping and the memo and image controls meet nulls too.
#include "SampleDataInt.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox::sampledata {

namespace {

// Must run on a database without a Biolife table, because CREATE TABLE has no IF NOT EXISTS and
// fails on a second run. The four NOT NULL and key columns are set for each fish below, while
// LengthIn and Notes have to stay nullable. SQLite does not enforce the VARCHAR lengths itself, so
// WriteBioLife repeats them as limits when it sets the text.
constexpr const char* kSchema = R"(
CREATE TABLE Biolife (
  SpeciesNo INTEGER PRIMARY KEY, Category VARCHAR(15) NOT NULL, CommonName VARCHAR(30) NOT NULL,
  SpeciesName VARCHAR(40) NOT NULL, LengthCm FLOAT, LengthIn FLOAT, Notes MEMO, Graphic GRAPHIC);
)";

// Holds pointers to string literals and owns nothing. Local is the one pointer that may be null;
// the others go straight into text and NOT NULL columns.
struct TFish {
  const char* Category;
  const char* CommonName;
  const char* SpeciesName;
  int LengthCm;
  int Slender;  // 0 round .. 100 eel-like, for the picture
  const char* Habitat;
  const char* Food;
  const char* Local;  // a name in another language, or nullptr
};

// The order matters: WriteBioLife picks the fish without notes by position and numbers the species
// in this sequence, so a row inserted in the middle changes the data of those after it. Local
// names are not ASCII, so the file's encoding must survive editing and compiling.
const TFish kFish[] = {
    {"Triggerfish", "Clown Triggerfish", "Balistoides conspicillum", 50, 30, "outer reef slopes", "sea urchins, crabs and molluscs", "モンガラカワハギ (Japanese)"},
    {"Snapper", "Red Emperor", "Lutjanus sebae", 116, 35, "coral reefs and sandy flats", "fish, crustaceans and squid", nullptr},
    {"Wrasse", "Humphead Wrasse", "Cheilinus undulatus", 229, 40, "steep reef walls and lagoons", "molluscs, crown-of-thorns starfish and fish", "苏眉鱼 (Chinese)"},
    {"Angelfish", "Blue-girdled Angelfish", "Pomacanthus navarchus", 28, 10, "coral-rich lagoons", "sponges and tunicates", nullptr},
    {"Grouper", "Lyretail Grouper", "Variola louti", 83, 40, "clear outer reefs", "fish and crustaceans", nullptr},
    {"Scorpionfish", "Red Lionfish", "Pterois volitans", 38, 30, "reefs, wrecks and rocky outcrops", "small fish and shrimps", "Rotfeuerfisch (German)"},
    {"Butterflyfish", "Ornate Butterflyfish", "Chaetodon ornatissimus", 20, 5, "coral-rich reef flats", "coral polyps", nullptr},
    {"Shark", "Swell Shark", "Cephaloscyllium ventriosum", 110, 65, "kelp forests and rocky reefs", "bony fish and crustaceans", nullptr},
    {"Ray", "Bat Ray", "Myliobatis californica", 180, 0, "sandy and muddy bays", "clams, worms and crabs", nullptr},
    {"Eel", "California Moray", "Gymnothorax mordax", 150, 100, "rocky crevices of shallow reefs", "fish, octopus and lobsters", nullptr},
    {"Greenling", "Lingcod", "Ophiodon elongatus", 152, 70, "rocky bottoms and kelp beds", "fish, squid and octopus", nullptr},
    {"Sculpin", "Cabezon", "Scorpaenichthys marmoratus", 99, 45, "rocky shores and kelp beds", "crabs, molluscs and small fish", nullptr},
    {"Spadefish", "Atlantic Spadefish", "Chaetodipterus faber", 91, 5, "wrecks, piers and reefs", "jellyfish, worms and algae", nullptr},
    {"Grouper", "Nassau Grouper", "Epinephelus striatus", 122, 40, "coral reefs and rocky ledges", "fish and crabs", "Mérou de Nassau (French)"},
    {"Jack", "Yellowtail Amberjack", "Seriola lalandi", 250, 55, "open water over reefs", "fish, squid and crustaceans", nullptr},
    {"Parrotfish", "Stoplight Parrotfish", "Sparisoma viride", 64, 35, "shallow coral reefs", "algae scraped from dead coral", "Loro verde (Spanish)"},
    {"Damselfish", "Garibaldi", "Hypsypops rubicundus", 38, 20, "rocky reefs and kelp forests", "sponges, worms and algae", nullptr},
    {"Anemonefish", "Orange Clownfish", "Amphiprion percula", 11, 25, "sea anemones of lagoons", "zooplankton and algae", "Рыба-клоун (Russian)"},
    {"Surgeonfish", "Yellow Tang", "Zebrasoma flavescens", 20, 10, "shallow reef flats", "filamentous algae", nullptr},
    {"Pufferfish", "Guineafowl Puffer", "Arothron meleagris", 50, 15, "lagoon and seaward reefs", "coral tips, sponges and molluscs", nullptr},
    {"Boxfish", "Yellow Boxfish", "Ostracion cubicus", 45, 15, "lagoons and sheltered reefs", "algae, worms and small crustaceans", "Κουτόψαρο (Greek)"},
    {"Barracuda", "Great Barracuda", "Sphyraena barracuda", 200, 85, "reef edges and open water", "fish", nullptr},
    {"Moorish Idol", "Moorish Idol", "Zanclus cornutus", 23, 0, "lagoons and reef slopes", "sponges", nullptr},
    {"Goby", "Neon Goby", "Elacatinus oceanops", 5, 75, "coral heads", "parasites picked from other fish", nullptr},
    {"Hawkfish", "Longnose Hawkfish", "Oxycirrhites typus", 13, 60, "gorgonians and black corals", "small crustaceans", "청줄돔 (Korean)"},
    {"Seahorse", "Lined Seahorse", "Hippocampus erectus", 19, 90, "seagrass beds and mangroves", "tiny crustaceans", nullptr},
    {"Shark", "Whale Shark", "Rhincodon typus", 1200, 60, "warm open water", "plankton and small fish", "Tiburón ballena (Spanish)"},
    {"Ray", "Spotted Eagle Ray", "Aetobatus narinari", 330, 0, "bays and reef edges", "clams and oysters", nullptr},
};

// Builds one to three paragraphs, parted by blank lines: the first is always there, the second
// depends on a draw, the third on Local. A fish with a local name but no second paragraph gets
// two. The draws advance the caller's generator, so adding or removing one here changes the later
// values, pictures included.
String Notes(TSampleRandom& rnd, const TFish& f) {
  // Drawn into variables before the text is built, which fixes the order of the two draws. The
  // ranges do not overlap, so the shallow depth stays below the deep one.
  const int shallow = rnd.Range(1, 10);
  const int deep = rnd.Range(15, 60);
  // Starting from a String makes each + a concatenation; two bare literals cannot be added.
  String text = String("The ") + f.CommonName + " (" + f.SpeciesName + ") lives in " + f.Habitat +
                ", where divers meet it at depths of " + std::to_string(shallow) + " to " + std::to_string(deep) +
                " metres. It grows to about " + std::to_string(f.LengthCm) + " cm and feeds on " + f.Food + ".";
  if (rnd.Chance(70)) {
    static const char* const kSecond[] = {
        "It is usually seen alone or in pairs and keeps to a small home range.",
        "Young fish differ in colour from the adults and hide among corals.",
        "It is shy and retreats into a crevice when approached too quickly.",
        "Groups gather at dusk, and spawning takes place around the full moon.",
        "Its numbers have fallen where it is fished, and several reserves now protect it.",
    };
    text += "\n\n";
    text += rnd.Pick(kSecond);
  }
  if (f.Local) {
    text += "\n\nAlso known as ";
    text += f.Local;
    text += ".";
  }
  return text;
}

}  // namespace

// One generator serves the numbers, gaps, notes and pictures in turn, so the order of the calls in
// the loop is part of the result.
void WriteBioLife(TSQLConnection& db, TSampleRandom rnd) {
  db.ExecuteDirect(kSchema);
  // The position of a name in this list is the index used with w below, so a new column has to be
  // added to the schema, the list and the loop together.
  TInsertWriter w(db, "Biolife",
                  {"SpeciesNo", "Category", "CommonName", "SpeciesName", "LengthCm", "LengthIn", "Notes", "Graphic"});
  std::int64_t no = 90010;
  int index = 0;
  for (const TFish& f : kFish) {
    // Three species whose notes nobody has written yet.
    const bool noNotes = index++ % 10 == 7;
    w[0].SetAsLargeInt(no);
    // Moves on by a multiple of ten, so the keys rise without repeating: after 90010, a draw of 3
    // gives 90040.
    no += 10 * rnd.Range(1, 4);
    w.SetText(1, f.Category, 15);
    w.SetText(2, f.CommonName, 30);
    w.SetText(3, f.SpeciesName, 40);
    w[4].SetAsFloat(f.LengthCm);
    // Inches to two places, missing now and then as in a hand-kept table.
    if (!rnd.Chance(12)) w[5].SetAsFloat(static_cast<double>(static_cast<int>(f.LengthCm / 2.54 * 100 + 0.5)) / 100);
    if (!noNotes) w[6].SetAsString(Notes(rnd, f));
    w[7].SetAsBytes(EncodePng(DrawFish(rnd, f.Slender)));
    w.Post();
  }
  w.Finish();
}

}  // namespace ox::sampledata
