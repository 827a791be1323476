// DBTest.sqlite: a dive-equipment business. Vendors supply parts; customers (dive shops around
// the world) place orders of items; employees take the orders. Totals agree with the items, the
// customers' last invoice dates with their orders, and every key reference resolves, so that
// joins, master-detail links, grouping and footer sums in the demonstration show sensible data.
#include <algorithm>
#include <set>

#include "SampleDataInt.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/db/SQLConnection.h"

namespace ox::sampledata {

namespace {

// The declared types are the contract with the access layer's type map: BOOLEAN reads as a
// boolean field, CURRENCY as currency, DATETIME as date-time, VARCHAR(n) as a wide string of n.
constexpr const char* kSchema = R"(
CREATE TABLE Vendors (
  VendorNo INTEGER PRIMARY KEY, VendorName VARCHAR(30) NOT NULL, Address1 VARCHAR(30),
  Address2 VARCHAR(30), City VARCHAR(20), State VARCHAR(20), Zip VARCHAR(10), Country VARCHAR(20),
  Phone VARCHAR(20), FAX VARCHAR(20), Preferred BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE Parts (
  PartNo INTEGER PRIMARY KEY, VendorNo INTEGER NOT NULL REFERENCES Vendors(VendorNo),
  Description VARCHAR(30) NOT NULL, OnHand INTEGER, OnOrder INTEGER, Cost CURRENCY, ListPrice CURRENCY);
CREATE TABLE Customer (
  CustNo INTEGER PRIMARY KEY, Company VARCHAR(30) NOT NULL, Addr1 VARCHAR(30), Addr2 VARCHAR(30),
  City VARCHAR(20), State VARCHAR(20), Zip VARCHAR(10), Country VARCHAR(20), Phone VARCHAR(20),
  FAX VARCHAR(20), TaxRate FLOAT, Contact VARCHAR(30), LastInvoiceDate DATETIME);
CREATE TABLE Employee (
  EmpNo INTEGER PRIMARY KEY, LastName VARCHAR(20) NOT NULL, FirstName VARCHAR(15) NOT NULL,
  PhoneExt VARCHAR(4), HireDate DATETIME, Salary CURRENCY);
CREATE TABLE Orders (
  OrderNo INTEGER PRIMARY KEY, CustNo INTEGER NOT NULL REFERENCES Customer(CustNo), SaleDate DATETIME,
  ShipDate DATETIME, EmpNo INTEGER REFERENCES Employee(EmpNo), ShipToContact VARCHAR(30),
  ShipToAddr1 VARCHAR(30), ShipToAddr2 VARCHAR(30), ShipToCity VARCHAR(20), ShipToState VARCHAR(20),
  ShipToZip VARCHAR(10), ShipToCountry VARCHAR(20), ShipToPhone VARCHAR(20), ShipVIA VARCHAR(7),
  PO VARCHAR(15), Terms VARCHAR(6), PaymentMethod VARCHAR(7), ItemsTotal CURRENCY, TaxRate FLOAT,
  Freight CURRENCY, AmountPaid CURRENCY);
CREATE TABLE Items (
  ItemID INTEGER PRIMARY KEY AUTOINCREMENT, OrderNo INTEGER NOT NULL REFERENCES Orders(OrderNo),
  ItemNo INTEGER NOT NULL, PartNo INTEGER NOT NULL REFERENCES Parts(PartNo), Qty INTEGER NOT NULL,
  Discount FLOAT);
CREATE INDEX ItemsByOrder ON Items(OrderNo);
CREATE INDEX OrdersByCustomer ON Orders(CustNo);
CREATE INDEX PartsByVendor ON Parts(VendorNo);
)";

// WriteParts makes one part of each entry, so the length of this list sets the number of parts. It
// must stay above the 8 different parts an order may ask for, and a name has 30 characters at
// most, the width of Description.
const char* const kPartNames[] = {
    "Dive Computer Pro", "Dive Computer Basic", "Regulator System", "Second Stage Regulator",
    "Octopus Regulator", "BCD Jacket", "Wing BCD 18 kg", "Wet Suit 3 mm", "Wet Suit 5 mm",
    "Dry Suit Trilaminate", "Hood 5 mm", "Gloves 3 mm", "Neoprene Boots", "Fins Open Heel",
    "Fins Full Foot", "Mask Low Volume", "Mask Full Face", "Snorkel Dry Top", "Dive Light 1000 lm",
    "Backup Light", "Video Light", "Strobe", "Underwater Housing", "Compass", "Depth Gauge",
    "Pressure Gauge", "Console 3 Gauge", "Tank Steel 12 l", "Tank Aluminium 11 l", "Tank Valve DIN",
    "Weight Belt", "Soft Weight 1 kg", "Dive Knife", "Line Cutter", "Reel 45 m", "Surface Marker Buoy",
    "Whistle", "Log Book", "Defog Gel", "Mask Strap", "Spring Fin Straps", "O-Ring Kit",
    "Save-a-Dive Kit", "Gear Bag", "Mesh Bag", "Hose Protector", "Low Pressure Hose",
    "High Pressure Hose", "Nitrox Analyzer", "Oxygen First Aid Kit", "Rash Guard", "Dive Flag",
    "Camera Tray", "Focus Light", "Lanyard Clip", "Battery Pack", "Charger", "Wet Notes", "Dive Watch",
    "Mouthpiece"};

// The ShipVIA column holds 7 characters, which "US Mail" fills exactly.
const char* const kShipVia[] = {"UPS", "DHL", "FedEx", "US Mail", "Emery"};
// Seven methods: the edit-controls page shows images for items 2, 4, 5 and 6 of this list.
const char* const kPaymentMethods[] = {"Cash", "Check", "Credit", "COD", "Visa", "MC", "AmEx"};
// The Terms column holds 6 characters, which "Net 30" and "Prepay" fill exactly.
const char* const kTerms[] = {"Net 30", "Net 60", "COD", "FOB", "Prepay"};

struct TVendor {
  std::int64_t No;
  const TCountryProfile* Country;
};

// A customer as planned, before its row exists. The order loop reads Weight and TaxRate and raises
// LastInvoice; WriteCustomers then turns the result into a row. Country, Company and Place are
// borrowed from the country profiles, so those must outlive the plan.
struct TCustomer {
  std::int64_t No;
  const TCountryProfile* Country;
  const char* Company;
  const TPlace* Place;
  double TaxRate;
  int Weight;  // how often the shop orders; 0 for shops that never did
  // Zero means no order yet, and WriteCustomers then leaves LastInvoiceDate unset.
  TDateTime LastInvoice = 0;
};

// What the orders need of a part: its key and the list price in whole cents, so that totals are
// summed in integers.
struct TPart {
  std::int64_t No;
  std::int64_t ListCents;
};

// One line of an order, held in memory until the orders are written. It has no number of its own:
// ItemNo comes from its position in the order's list.
struct TItem {
  std::int64_t PartNo;
  int Qty;
  int Discount;  // percent
};

// Given name first, then family name: the two draws stay in this order on every compiler.
String RandomPerson(TSampleRandom& rnd, const TCountryProfile& c) {
  // C++ does not fix the order in which function arguments are evaluated, so both draws are made
  // as statements of their own and not inside the call.
  const TWord& given = rnd.Pick(c.GivenNames);
  const TWord& family = rnd.Pick(c.FamilyNames);
  return PersonName(c, given, family, false);
}

// The raw value counts ten-thousandths of the currency unit, hence the factor of 100: 1595 cents
// become 159500 raw, which is 15.95.
TCurrency Cents(std::int64_t cents) { return TCurrency::FromRaw(cents * 100); }

// Consecutive keys with random gaps, as a table that has lived for years has them.
std::vector<std::int64_t> Keys(TSampleRandom& rnd, std::int64_t first, int count, int maxGap) {
  std::vector<std::int64_t> keys;
  std::int64_t k = first;
  for (int i = 0; i < count; ++i) {
    keys.push_back(k);
    // The step is at least 1, so the keys rise strictly and can serve as primary keys. A first key
    // of 900 with a gap of up to 400 is followed by one from 901 to 1300. A step is drawn after
    // the last key too, so a call takes exactly count draws from the stream.
    k += rnd.Range(1, maxGap);
  }
  return keys;
}

// The rate is in percent. A state not listed here, or a null one, gives 0.
double UsTaxRate(const char* state) {
  const String s = state ? state : "";
  if (s == "HI") return 4.5;
  if (s == "FL") return 6.0;
  if (s == "CA") return 7.25;
  if (s == "WA") return 6.5;
  return 0.0;
}

// Writes one vendor for each maker in the country profiles and returns the keys, from which
// WriteParts picks so that its VendorNo values resolve.
std::vector<TVendor> WriteVendors(TSQLConnection& db, TSampleRandom& rnd) {
  std::vector<std::pair<const TCountryProfile*, const char*>> pool;
  for (const TCountryProfile& c : CountryProfiles())
    for (const char* maker : c.Makers) pool.emplace_back(&c, maker);
  // Shuffled before the keys are handed out in rising order; otherwise the vendor numbers would
  // run country by country.
  rnd.Shuffle(pool);

  TInsertWriter w(db, "Vendors",
                  {"VendorNo", "VendorName", "Address1", "Address2", "City", "State", "Zip", "Country", "Phone",
                   "FAX", "Preferred"});
  std::vector<TVendor> vendors;
  const std::vector<std::int64_t> keys = Keys(rnd, 2014, static_cast<int>(pool.size()), 600);
  for (std::size_t i = 0; i < pool.size(); ++i) {
    const TCountryProfile& c = *pool[i].first;
    const TPlace& place = rnd.Pick(c.Places);
    w[0].SetAsLargeInt(keys[i]);
    w.SetText(1, pool[i].second, 30);
    w.SetText(2, StreetAddress(rnd, c), 30);
    if (rnd.Chance(25)) w.SetText(3, "Building " + std::to_string(rnd.Range(1, 12)), 30);
    w.SetText(4, place.City, 20);
    if (place.State) w.SetText(5, place.State, 20);
    // The two optional fields are marked differently: a missing State is a null pointer, a missing
    // Zip an empty string. Zip is dereferenced here, so it must not be null.
    if (*place.Zip) w.SetText(6, FillPattern(rnd, place.Zip), 10);
    w.SetText(7, c.Country, 20);
    w.SetText(8, PhoneNumber(rnd, c), 20);
    if (rnd.Chance(70)) w.SetText(9, PhoneNumber(rnd, c), 20);
    w[10].SetAsBoolean(rnd.Chance(40));
    w.Post();
    vendors.push_back({keys[i], &c});
  }
  w.Finish();
  return vendors;
}

std::vector<TPart> WriteParts(TSQLConnection& db, TSampleRandom& rnd, const std::vector<TVendor>& vendors) {
  TInsertWriter w(db, "Parts", {"PartNo", "VendorNo", "Description", "OnHand", "OnOrder", "Cost", "ListPrice"});
  std::vector<TPart> parts;
  const int count = static_cast<int>(std::size(kPartNames));
  const std::vector<std::int64_t> keys = Keys(rnd, 900, count, 400);
  // Neighbouring entries are the lower and upper bound of a cost range, so the values must rise.
  static const int kPriceTiers[] = {250, 900, 2500, 6000, 15000, 40000, 95000};  // cents
  for (int i = 0; i < count; ++i) {
    // The highest tier is size minus 2, because tier + 1 is read as well: with 7 bounds the tier
    // runs from 0 to 5.
    const int tier = rnd.Range(0, static_cast<int>(std::size(kPriceTiers)) - 2);
    // Drawing the tier first makes cheap and dear parts equally likely, which one draw over the
    // whole span would not. The list price is a markup cut to whole units plus 95 cents: a cost of
    // 1234 at 150 percent gives 1851, then 1800, then 1895.
    const std::int64_t cost = rnd.Range(kPriceTiers[tier], kPriceTiers[tier + 1]);
    // List prices end in .95, as a catalogue has them.
    const std::int64_t list = cost * rnd.Range(130, 200) / 100 / 100 * 100 + 95;
    w[0].SetAsLargeInt(keys[static_cast<std::size_t>(i)]);
    w[1].SetAsLargeInt(rnd.Pick(vendors).No);
    w.SetText(2, kPartNames[i], 30);
    w[3].SetAsInteger(rnd.Chance(10) ? 0 : rnd.Range(1, 400));
    w[4].SetAsInteger(rnd.Chance(60) ? 0 : rnd.Range(5, 200));
    w[5].SetAsCurrency(Cents(cost));
    w[6].SetAsCurrency(Cents(list));
    w.Post();
    // The same list price that went into the row is kept for the order totals, so the two cannot
    // differ.
    parts.push_back({keys[static_cast<std::size_t>(i)], list});
  }
  w.Finish();
  return parts;
}

std::vector<std::int64_t> WriteEmployees(TSQLConnection& db, TSampleRandom& rnd) {
  // The staff works at the head office, so their names are the English-speaking profile's.
  const TCountryProfile& home = CountryProfiles().front();
  TInsertWriter w(db, "Employee", {"EmpNo", "LastName", "FirstName", "PhoneExt", "HireDate", "Salary"});
  const std::vector<std::int64_t> keys = Keys(rnd, 2, 40, 6);
  for (std::int64_t no : keys) {
    w[0].SetAsLargeInt(no);
    w.SetText(1, rnd.Pick(home.FamilyNames).Native, 20);
    w.SetText(2, rnd.Pick(home.GivenNames).Native, 15);
    if (rnd.Chance(90)) w.SetText(3, std::to_string(rnd.Range(200, 899)), 4);
    const int year = rnd.Range(2008, 2023);
    const int month = rnd.Range(1, 12);
    // Stopping at 28 keeps the date valid in every month, February included.
    const int day = rnd.Range(1, 28);
    w[4].SetAsDateTime(EncodeDate(year, month, day));
    // The draw is in hundreds of currency units: 280 becomes 2,800,000 cents, a salary of 28,000,
    // and 950 becomes 95,000.
    w[5].SetAsCurrency(Cents(static_cast<std::int64_t>(rnd.Range(280, 950)) * 10000));
    w.Post();
  }
  w.Finish();
  return keys;
}

// Names and places first: the customers are written after the orders, whose dates give their
// last invoice dates.
std::vector<TCustomer> PlanCustomers(TSampleRandom& rnd) {
  std::vector<std::pair<const TCountryProfile*, const char*>> pool;
  for (const TCountryProfile& c : CountryProfiles())
    for (const char* shop : c.Shops) pool.emplace_back(&c, shop);
  rnd.Shuffle(pool);
  // The minimum matters: resize on a shorter pool would add pairs of null pointers, which the loop
  // below dereferences. Cutting after the shuffle drops shops at random instead of the last
  // countries.
  pool.resize(std::min<std::size_t>(pool.size(), 55));
  std::vector<TCustomer> customers;
  const std::vector<std::int64_t> keys = Keys(rnd, 1221, static_cast<int>(pool.size()), 120);
  for (std::size_t i = 0; i < pool.size(); ++i) {
    const TCountryProfile& c = *pool[i].first;
    // The address of this place is stored in the plan, so Pick has to return a reference to the
    // list's own element, not a copy.
    const TPlace& place = rnd.Pick(c.Places);
    const bool us = String(c.Domain) == "com";
    // About one shop in ten has never ordered.
    customers.push_back({keys[i], &c, pool[i].second, &place, us ? UsTaxRate(place.State) : 0.0,
                         rnd.Chance(9) ? 0 : rnd.Range(1, 6)});
  }
  return customers;
}

void WriteCustomers(TSQLConnection& db, TSampleRandom& rnd, const std::vector<TCustomer>& customers) {
  TInsertWriter w(db, "Customer",
                  {"CustNo", "Company", "Addr1", "Addr2", "City", "State", "Zip", "Country", "Phone", "FAX", "TaxRate",
                   "Contact", "LastInvoiceDate"});
  for (const TCustomer& cu : customers) {
    const TCountryProfile& c = *cu.Country;
    const String domain = c.Domain;
    w[0].SetAsLargeInt(cu.No);
    w.SetText(1, cu.Company, 30);
    w.SetText(2, StreetAddress(rnd, c), 30);
    // The draw happens only for these three domains, so changing the set shifts the random values
    // that follow it.
    if ((domain == "com" || domain == "au" || domain == "uk") && rnd.Chance(35))
      w.SetText(3, "Suite " + std::to_string(rnd.Range(100, 900)), 30);
    w.SetText(4, cu.Place->City, 20);
    if (cu.Place->State) w.SetText(5, cu.Place->State, 20);
    if (*cu.Place->Zip) w.SetText(6, FillPattern(rnd, cu.Place->Zip), 10);
    w.SetText(7, c.Country, 20);
    w.SetText(8, PhoneNumber(rnd, c), 20);
    if (rnd.Chance(60)) w.SetText(9, PhoneNumber(rnd, c), 20);
    w[10].SetAsFloat(cu.TaxRate);
    w.SetText(11, RandomPerson(rnd, c), 30);
    if (cu.LastInvoice != 0) w[12].SetAsDateTime(cu.LastInvoice);
    w.Post();
  }
  w.Finish();
}

}  // namespace

// The generator is copied in, then passed by reference to the helpers, so all of them draw from
// one stream. Adding, removing or moving a draw changes the data written after it. Vendors come
// before parts, and parts, employees and the customer plan before orders, because each step picks
// from the keys of earlier ones.
void WriteDBTest(TSQLConnection& db, TSampleRandom rnd) {
  db.ExecuteDirect(kSchema);
  const std::vector<TVendor> vendors = WriteVendors(db, rnd);
  const std::vector<TPart> parts = WriteParts(db, rnd, vendors);
  const std::vector<std::int64_t> employees = WriteEmployees(db, rnd);

  std::vector<TCustomer> customers = PlanCustomers(rnd);
  int totalWeight = 0;
  // The sum is the upper limit of the customer draw below and must be at least 1, so at least one
  // shop needs a weight above 0.
  for (const TCustomer& cu : customers) totalWeight += cu.Weight;

  TInsertWriter orders(db, "Orders",
                       {"OrderNo", "CustNo", "SaleDate", "ShipDate", "EmpNo", "ShipToContact", "ShipToAddr1",
                        "ShipToAddr2", "ShipToCity", "ShipToState", "ShipToZip", "ShipToCountry", "ShipToPhone",
                        "ShipVIA", "PO", "Terms", "PaymentMethod", "ItemsTotal", "TaxRate", "Freight", "AmountPaid"});
  // Runs parallel to orderNos: the entry at an index holds the items of the order number at that
  // index. Both are filled once per order, at the end of the loop.
  std::vector<std::vector<TItem>> orderItems;
  std::vector<std::int64_t> orderNos;
  constexpr int kOrders = 200;
  // Sale dates over four years, in order-number order, on working hours.
  const TDateTime first = EncodeDate(2021, 1, 4);
  const TDateTime last = EncodeDate(2024, 12, 20);
  std::vector<int> dayOffsets;
  for (int i = 0; i < kOrders; ++i) dayOffsets.push_back(rnd.Range(0, static_cast<int>(last - first)));
  std::sort(dayOffsets.begin(), dayOffsets.end());

  for (int i = 0; i < kOrders; ++i) {
    const std::int64_t orderNo = 1001 + i;
    // Weighted choice: weights are subtracted until the draw reaches 0 or less. With weights 2, 0,
    // 3, a draw of 2 stops at the first shop, and a draw of 3 leaves 1, 1, then -2 and stops at
    // the third. A weight of 0 can never stop the loop, and a draw within the total always finds a
    // shop.
    int pick = rnd.Range(1, totalWeight);
    TCustomer* cu = nullptr;
    for (TCustomer& c : customers) {
      pick -= c.Weight;
      if (pick <= 0) {
        cu = &c;
        break;
      }
    }
    const TCountryProfile& c = *cu->Country;
    const int saleHour = rnd.Range(8, 17);
    const int saleMinute = 15 * rnd.Range(0, 3);
    const TDateTime sale = first + dayOffsets[static_cast<std::size_t>(i)] + EncodeTime(saleHour, saleMinute, 0, 0);
    // The maximum is needed because only the days are sorted. Of two orders on one day, the later
    // number may have the earlier hour, and a plain assignment would move the date back.
    cu->LastInvoice = std::max(cu->LastInvoice, sale);

    // Items first: the order's totals are their sum.
    std::vector<TItem> items;
    std::set<std::int64_t> usedParts;
    const int itemCount = rnd.Chance(15) ? rnd.Range(1, 2) : rnd.Range(3, 8);
    std::int64_t totalCents = 0;
    // A part already in the order is drawn again, so the loop counts accepted items and not
    // attempts. It ends because there are more parts than the largest itemCount, 8.
    while (static_cast<int>(items.size()) < itemCount) {
      const TPart& p = rnd.Pick(parts);
      if (!usedParts.insert(p.No).second) continue;
      // Braced initialisers are evaluated from left to right, so the quantity is drawn before the
      // discount on every compiler. The discount is 0 or 5, 10, 15 or 20 percent.
      TItem it{p.No, rnd.Chance(70) ? rnd.Range(1, 5) : rnd.Range(6, 50),
               rnd.Chance(60) ? 0 : 5 * rnd.Range(1, 4)};
      // Multiplying before dividing keeps the precision, and the fraction of a cent is dropped per
      // item: 3 at 1595 cents less 10 percent is 4306.5, counted as 4306. A sum recomputed from
      // Items must cut each line the same way to match ItemsTotal.
      totalCents += p.ListCents * it.Qty * (100 - it.Discount) / 100;
      items.push_back(it);
    }
    const std::int64_t freightCents = rnd.Chance(10) ? 0 : rnd.Range(500, 15000);
    // Adding 0.5 before the cast rounds to the nearest cent, which works because the amount is
    // never negative: 4306 cents at 7.25 percent is 312.185, so 312.
    const std::int64_t taxCents = static_cast<std::int64_t>(static_cast<double>(totalCents) * cu->TaxRate / 100.0 + 0.5);
    const std::int64_t dueCents = totalCents + taxCents + freightCents;
    std::int64_t paidCents = dueCents;
    // About one order in eight is not paid in full: half of those have paid nothing, the others
    // half the amount due, with an odd cent dropped.
    if (rnd.Chance(12)) paidCents = rnd.Chance(50) ? 0 : dueCents / 2;

    orders[0].SetAsLargeInt(orderNo);
    orders[1].SetAsLargeInt(cu->No);
    orders[2].SetAsDateTime(sale);
    // The latest orders may not have shipped yet; a few older ones never did.
    const bool recent = i >= kOrders - 6;
    // The last six orders, numbers 1195 to 1200, stay unshipped in about 71 percent of cases; the
    // others in 3 percent. ShipDate is then left unset.
    if (!(recent && rnd.Chance(70)) && !rnd.Chance(3)) {
      const int days = rnd.Range(1, 14);
      const int hour = rnd.Range(9, 16);
      // The time of the sale is removed before the days are added. As at least one day is added,
      // an order never ships before it was sold.
      orders[3].SetAsDateTime(DateOf(sale) + days + EncodeTime(hour, 0, 0, 0));
    }
    orders[4].SetAsLargeInt(rnd.Pick(employees));
    // When this draw fails, the ship-to columns stay unset.
    if (rnd.Chance(35)) {
      // Shipped to another address of the customer's country.
      const TPlace& place = rnd.Pick(c.Places);
      orders.SetText(5, RandomPerson(rnd, c), 30);
      orders.SetText(6, StreetAddress(rnd, c), 30);
      orders.SetText(8, place.City, 20);
      if (place.State) orders.SetText(9, place.State, 20);
      if (*place.Zip) orders.SetText(10, FillPattern(rnd, place.Zip), 10);
      orders.SetText(11, c.Country, 20);
      orders.SetText(12, PhoneNumber(rnd, c), 20);
    }
    orders.SetText(13, rnd.Pick(kShipVia), 7);
    if (rnd.Chance(60)) orders.SetText(14, FillPattern(rnd, rnd.Chance(50) ? "99-9999" : "A-99999"), 15);
    orders.SetText(15, rnd.Pick(kTerms), 6);
    orders.SetText(16, rnd.Pick(kPaymentMethods), 7);
    // Tax and freight are not part of ItemsTotal; they count only towards AmountPaid.
    orders[17].SetAsCurrency(Cents(totalCents));
    orders[18].SetAsFloat(cu->TaxRate);
    orders[19].SetAsCurrency(Cents(freightCents));
    orders[20].SetAsCurrency(Cents(paidCents));
    orders.Post();
    orderNos.push_back(orderNo);
    orderItems.push_back(std::move(items));
  }
  orders.Finish();

  // This writer is a different object from the item list of the same name inside the loop above.
  // ItemID is not among the columns, as the database numbers it itself.
  TInsertWriter items(db, "Items", {"OrderNo", "ItemNo", "PartNo", "Qty", "Discount"});
  for (std::size_t o = 0; o < orderNos.size(); ++o) {
    // Item numbers start again at 1 in each order.
    int itemNo = 1;
    for (const TItem& it : orderItems[o]) {
      items[0].SetAsLargeInt(orderNos[o]);
      items[1].SetAsInteger(itemNo++);
      items[2].SetAsLargeInt(it.PartNo);
      items[3].SetAsInteger(it.Qty);
      items[4].SetAsFloat(it.Discount);
      items.Post();
    }
  }
  items.Finish();

  // The customers come last because their invoice dates are final only now. Orders already holds
  // their keys, so this sequence relies on SQLite not enforcing foreign keys on the connection;
  // the REFERENCES clauses are not deferred and would otherwise reject those rows.
  WriteCustomers(db, rnd, customers);
}

}  // namespace ox::sampledata
