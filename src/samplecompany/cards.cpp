// Cards of the sample company: sales staff, suppliers, the company's own merchant card,
// head offices and their shops, counter sales; the custom lists that put the shops into
// groups; two addresses per customer and the customer notes.
#include "samplecompany/samplemodel.h"

#include <QStringList>
#include <iterator>

namespace qm::sample {

namespace {

// One hand-written head office. Its index in HeadOffices is the group number g that ShopRow::group
// points at, that ListIds::groups and model.groups are indexed by, and that sets the PO prefix 45
// + g.
struct HeadOfficeRow {
    // writeCustomLists turns each of these into a "Group" custom list entry, in table order.
    const char* group;  // value in the Group list
    const char* name;
    const char* cardId;       // ExchangeID - supplier code
    const char* eanPrefix12;  // the head office's GLN without its check digit
    const char* email;
    const char* notes;
    const char* street;
    const char* street2;
    const char* suburb;
    const char* city;
    const char* postcode;
    // An index into Regions, AreaCodes and ListIds::region, so it must stay in 0..5.
    int region;
    // An offset from 'A' that gives the price level id for the head office and every shop in its
    // group. For example, 1 gives "PLB" and 4 gives "PLE". Buyer::priceLevel also copies it.
    int priceLevel;
};

// Row order fixes the group numbers 0..3 that Shops refers to. Reordering these rows moves shops
// to another head office and changes their PO prefixes.
const HeadOfficeRow HeadOffices[] = {
    {"Harbourside Grocers", "Harbourside Grocers Ltd", "94-1234", "942900012345",
     "invoices@harbourside.co.nz",
     "HEAD OFFICE for all Harbourside Grocers stores.\r\n"
     "EMAIL SUBJECT \"Kowhai Valley Foods - invoices\"\r\n"
     "GROUP DISCOUNT 2.5% off the monthly statement when paid by the 20th.",
     "Level 2, 118 Quay Street", "", "Auckland Central", "Auckland", "1010", 0, 1},
    {"Kauri Fresh Markets", "Kauri Fresh Markets (NZ) Limited", "95-20417", "942900020417",
     "ap@kaurifresh.co.nz",
     "Head Office - accounts payable.\r\n"
     "Email subject \"KVF EDI invoices for Kauri Fresh\"\r\n"
     "Group discount 3% on all stores, statement to head office only.",
     "PO Box 10231", "Te Rapa", "", "Hamilton", "3241", 1, 2},
    {"Southern Alps Supermarkets", "Southern Alps Supermarkets Co-operative Society Ltd", "96-3301",
     "942900033017", "accounts.payable@southernalps.co.nz",
     "Co-operative head office, Christchurch.\r\n"
     "EMAIL SUBJECT \"Invoices - Kowhai Valley Foods\"\r\n"
     "GROUP DISCOUNT 1.75 % settlement discount, 20th of the month following.",
     "55 Blenheim Road", "Riccarton Business Park", "Riccarton", "Christchurch", "8041", 3, 3},
    {"Tui Corner Stores", "Tui Corner Stores Ltd", "94-7788", "942900077882",
     "office@tuicorner.co.nz",
     "HEAD OFFICE. Orders placed by each store.\r\n"
     "EMAIL SUBJECT \"Tui Corner Stores supplier invoices\"\r\n"
     "No group discount agreed.",
     "12 Totara Street", "", "Mount Maunganui", "Tauranga", "3116", 2, 4},
};

// The values index BusinessTypes and ListIds::businessType, so this order must match the
// BusinessTypes strings.
enum BusinessType { HeadOffice, Merchant, Supermarket, Superette, Dairy, Deli };

// Six entries, one per BusinessType value; writeCustomLists loops over exactly six.
const char* const BusinessTypes[] = {"HEAD OFFICE", "MERCHANT", "SUPERMARKET",
                                     "SUPERETTE",   "DAIRY",    "DELI & CAFE"};

// Six entries in the same order as AreaCodes. HeadOfficeRow::region and the generated groups' gg %
// 6 both index them.
const char* const Regions[] = {"Auckland",   "Waikato",    "Bay of Plenty",
                               "Canterbury", "Wellington", "Otago"};

// One hand-written shop. group is an index into HeadOffices and type is a BusinessType value.
struct ShopRow {
    int group;
    const char* name;
    const char* cardId;  // store number; "*None" when none was given yet
    int type;
    const char* street;
    const char* suburb;
    const char* city;
    const char* postcode;
    const char* notes;
    // An inactive shop still gets its card and addresses but no Buyer. slowPayer and newShop are
    // copied onto the Buyer only.
    bool inactive;
    bool slowPayer;
    bool newShop;
};

// WriteCards scans this table once per head office and numbers each group's shops n = 1, 2, … in
// this order, inactive ones included. Reordering rows changes routes, delivery days, first order
// days, PO prefixes and which shops lack a delivery address.
const ShopRow Shops[] = {
    {0, "Harbourside Grocers Ponsonby", "1101", Supermarket, "182 Ponsonby Road", "Ponsonby",
     "Auckland", "1011", "Deliveries via the rear loading dock before 7am.", false, false, false},
    {0, "Harbourside Grocers Mt Eden", "1102", Supermarket, "451 Dominion Road", "Mount Eden",
     "Auckland", "1024", "", false, false, false},
    {0, "Harbourside Grocers Takapuna Beach & Lake Road Superette", "1103", Superette,
     "27 Lake Road", "Takapuna", "Auckland", "0622", "Small chiller, max 2 cartons per line.",
     false, false, false},
    {0, "Harbourside Grocers Devonport", "1104", Superette, "3 Victoria Road", "Devonport",
     "Auckland", "0624", "Store closed, lease ended.", true, false, false},
    {0, "Harbourside Grocers Remuera", "1105", Supermarket, "360 Remuera Road", "Remuera",
     "Auckland", "1050", "Slow payer - call the store manager before month end.", false, true,
     false},
    {0, "Harbourside Grocers Grey Lynn", "1106", Dairy, "560 Great North Road", "Grey Lynn",
     "Auckland", "1021", "", false, false, false},
    {0, "Harbourside Grocers Onehunga (Mall) Ltd", "1107", Supermarket, "Shop 14, Dress Smart Mall",
     "Onehunga", "Auckland", "1061", "", false, false, false},
    {1, "Kauri Fresh Te Rapa", "2201", Supermarket, "1 The Base Way", "Te Rapa", "Hamilton", "3200",
     "", false, false, false},
    {1, "Kauri Fresh Cambridge", "2202", Supermarket, "48 Victoria Street", "", "Cambridge", "3434",
     "Order on Mondays.", false, false, false},
    {1, "Kauri Fresh Te Awamutu", "2203", Superette, "210 Alexandra Street", "", "Te Awamutu",
     "3800", "", false, false, false},
    {1, "Kauri Fresh Morrinsville & Districts Community Market", "2204", Superette,
     "77 Thames Street", "", "Morrinsville", "3300", "", false, false, false},
    {1, "Kauri Fresh Hillcrest", "2205", Dairy, "8 Cambridge Road", "Hillcrest", "Hamilton", "3216",
     "Always 60 days behind.", false, true, false},
    {1, "Kauri Fresh Huntly", "2206", Dairy, "130 Main Street", "", "Huntly", "3700",
     "Sold to a new owner, card kept for history.", true, false, false},
    {1, "Kauri Fresh Rototuna North", "2207", Supermarket, "5 Horsham Downs Road", "Rototuna North",
     "Hamilton", "3210", "", false, false, false},
    {2, "Southern Alps Riccarton", "3401", Supermarket, "129 Riccarton Road", "Riccarton",
     "Christchurch", "8011", "", false, false, false},
    {2, "Southern Alps Papanui", "3402", Supermarket, "40 Main North Road", "Papanui",
     "Christchurch", "8053", "", false, false, false},
    {2, "Southern Alps Rolleston", "3403", Supermarket, "90 Rolleston Drive", "", "Rolleston",
     "7614", "", false, false, false},
    {2, "Southern Alps Ashburton", "3404", Superette, "211 East Street", "", "Ashburton", "7700",
     "", false, false, false},
    {2, "Southern Alps Timaru Central", "3405", Deli, "15 Stafford Street", "", "Timaru", "7910",
     "", false, false, false},
    {2, "Southern Alps Queenstown (Frankton Junction)", "3406", Supermarket, "6 Hawthorne Drive",
     "Frankton", "Queenstown", "9300", "Freight by overnight chiller.", false, true, false},
    {2, "Southern Alps Kaiapoi", "3407", Superette, "64 Williams Street", "", "Kaiapoi", "7630", "",
     true, false, false},
    {3, "Tui Corner Store Mount Maunganui", "4501", Superette, "145 Maunganui Road",
     "Mount Maunganui", "Tauranga", "3116", "", false, false, false},
    {3, "Tui Corner Store Papamoa Beach Road", "4502", Dairy, "380 Papamoa Beach Road", "Papamoa",
     "Tauranga", "3118", "", false, false, false},
    {3, "Tui Corner Store Te Puke", "4503", Dairy, "101 Jellicoe Street", "", "Te Puke", "3119", "",
     false, false, false},
    {3, "Tui Corner Store Katikati", "4504", Deli, "33 Main Road", "", "Katikati", "3129", "",
     false, false, false},
    {3, "Tui Corner Store Omokoroa", "*None", Superette, "2 Omokoroa Road", "", "Omokoroa", "3114",
     "New store, store number still to come.", false, false, true},
};

// Names for the generated groups and shops of large files.
const char* const GroupWords[] = {"Pohutukawa", "Totara",   "Manuka", "Rata",    "Kawakawa",
                                  "Harakeke",   "Matai",    "Miro",   "Tawa",    "Karaka",
                                  "Puriri",     "Ngaio",    "Akeake", "Horoeka", "Kanuka",
                                  "Mahoe",      "Rewarewa", "Titoki", "Whau",    "Kohekohe"};
// Together with the 20 GroupWords these give 20 × 10 = 200 distinct generated group names before a
// number suffix is needed.
const char* const GroupKinds[] = {"Fresh",      "Grocers",    "Markets", "Foodstores", "Superettes",
                                  "Provisions", "Wholefoods", "Pantry",  "Fine Foods", "Traders"};
// Sixty names. A generated group's shops take them in turn from an offset, and a group's shops
// past the sixtieth get a " 2" suffix.
const char* const Places[] = {"Whangarei",    "Kerikeri",   "Warkworth",    "Orewa",
                              "Albany",       "Henderson",  "Newmarket",    "Botany",
                              "Manukau",      "Pukekohe",   "Thames",       "Paeroa",
                              "Tokoroa",      "Taupo",      "Rotorua",      "Whakatane",
                              "Gisborne",     "Napier",     "Hastings",     "Taradale",
                              "New Plymouth", "Hawera",     "Whanganui",    "Palmerston North",
                              "Feilding",     "Levin",      "Masterton",    "Porirua",
                              "Lower Hutt",   "Upper Hutt", "Petone",       "Johnsonville",
                              "Karori",       "Nelson",     "Richmond",     "Motueka",
                              "Blenheim",     "Kaikoura",   "Greymouth",    "Hokitika",
                              "Westport",     "Rangiora",   "Hornby",       "Sydenham",
                              "Lincoln",      "Geraldine",  "Oamaru",       "Wanaka",
                              "Cromwell",     "Alexandra",  "Mosgiel",      "Dunedin North",
                              "Balclutha",    "Gore",       "Invercargill", "Te Anau",
                              "Bluff",        "Waihi",      "Ngaruawahia",  "Otorohanga"};

// Custom list record ids made by writeCustomLists, for the list1..list3 fields of cards. 0 in a
// card means no list.
struct ListIds {
    // Indexed by group number g: the hand-written groups come first, then the generated ones, so
    // the size equals groupCount.
    std::vector<int> groups;  // per group
    int businessType[6] = {};
    int region[6] = {};
    int salesDepartment = 0;
    // One counter for every list type, so CustomListID values are unique across the whole table,
    // starting at 1.
    int nextId = 1;
};

// Lowercases the text and keeps only letters and digits, for e-mail local parts and domains. For
// example, "Mount Maunganui" gives "mountmaunganui" and "Te Rapa" gives "terapa".
QString slug(const QString& text) {
    QString out;
    for (const QChar c : text.toLower())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// Writes cards into the Cards table, customer rows into Customers and addresses into Address. Card
// record ids come from the model's shared counter, so they continue in the order add() is called.
class CardWriter {
public:
    // The model is held by reference and must outlive the writer. Each TableWriter is bound to its
    // table name on db.
    CardWriter(SampleDb& db, SampleModel& model)
        : m_model(model),
          m_cards(db, "Cards"),
          m_addresses(db, "Address"),
          m_customers(db, "Customers") {}

    // type 'C' (the default) is a customer; this file also uses 'E' for staff and 'S' for
    // suppliers. Only 'C' cards get a Customers row.
    struct Card {
        char type = 'C';
        QString cardId;
        QString name;
        QString firstName;
        QString lastName;
        bool individual = false;
        bool inactive = false;
        QString notes;
        int list1 = 0, list2 = 0, list3 = 0;
        QString field1, field2, field3;
        // An empty value is written as "PLA".
        QString priceLevel;
        int salesperson = 0;
        // In whole dollars; add() multiplies it by 100 to get cents.
        qint64 creditLimit = 0;
    };

    // The fields are in aggregate-initialisation order. Every Place{…} below relies on this order
    // (street, street2, suburb, city, state, postcode, phone, email, contact).
    struct Place {
        QString street, street2, suburb, city, state, postcode, phone, email, contact;
    };

    // Takes the next record id, writes the Cards row and, for customers only, a Customers row that
    // points back to it, then returns the id for addresses and buyers.
    qint64 add(const Card& c) {
        // Post-increment, so this card gets the counter's current value and the next card gets one
        // more.
        const qint64 id = m_model.nextCardRecordId++;
        // An empty cardId is stored as "*None". For individuals, Name is built as "Last, First"
        // and LastName holds the last name; for others, both hold c.name.
        m_cards.set("CardRecordID", id)
            .set("CardTypeID", QString(QChar(c.type)))
            .set("CardIdentification", c.cardId.isEmpty() ? QStringLiteral("*None") : c.cardId)
            .set("Name", c.individual ? c.lastName + QStringLiteral(", ") + c.firstName : c.name)
            .set("LastName", c.individual ? c.lastName : c.name)
            .set("FirstName", c.firstName)
            .set("IsIndividual", c.individual ? "Y" : "N")
            .set("IsInactive", c.inactive ? "Y" : "N")
            .set("CurrencyID", 0)
            .set("Notes", c.notes)
            .set("CustomList1ID", c.list1)
            .set("CustomList2ID", c.list2)
            .set("CustomList3ID", c.list3)
            .set("CustomField1", c.field1)
            .set("CustomField2", c.field2)
            .set("CustomField3", c.field3)
            .insert();
        // CustomerID counts Customers rows from 1 in write order, separately from CardRecordID.
        // Staff and supplier cards therefore leave no gaps in it.
        if (c.type == 'C') {
            m_customers.set("CustomerID", m_customers.rowsWritten() + 1)
                .set("CardRecordID", id)
                .set("CardIdentification", c.cardId.isEmpty() ? QStringLiteral("*None") : c.cardId)
                .set("Name", c.name)
                .set("IsInactive", c.inactive ? "Y" : "N")
                .set("PriceLevelID", c.priceLevel.isEmpty() ? QStringLiteral("PLA") : c.priceLevel)
                .set("CreditLimit", Amount::cents(c.creditLimit * 100))
                .set("SalespersonID", c.salesperson)
                .set("Notes", c.notes)
                .insert();
        }
        return id;
    }

    // location distinguishes a card's addresses; this file writes 1 for the main address and 2 for
    // a delivery or second address.
    void address(qint64 card, int location, const Place& p) {
        // The street lines as a company file keeps them: suburb under the street.
        QStringList lines;
        // Empty lines are skipped so the rest move up. For example, a street and suburb with no
        // street2 fill StreetLine1 and StreetLine2.
        for (const QString& line : {p.street, p.street2, p.suburb})
            if (!line.isEmpty())
                lines << line;
        while (lines.size() < 4) lines << QString();
        // AddressID counts from 1 in write order across all cards.
        m_addresses.set("AddressID", m_addresses.rowsWritten() + 1)
            .set("CardRecordID", card)
            .set("Location", location)
            .set("StreetLine1", lines[0])
            .set("StreetLine2", lines[1])
            .set("StreetLine3", lines[2])
            .set("StreetLine4", lines[3])
            .set("City", p.city)
            .set("State", p.state)
            .set("Postcode", p.postcode)
            .set("Country", "New Zealand")
            .set("Phone1", p.phone)
            .set("Email", p.email)
            .set("ContactName", p.contact)
            .insert();
    }

private:
    SampleModel& m_model;
    TableWriter m_cards;
    TableWriter m_addresses;
    TableWriter m_customers;
};

// Builds a phone number that depends only on the area code and n. For example, phoneFor(7, 1)
// gives "07 337 8919", since 300 + 37 % 600 = 337 and 1000 + 7919 % 9000 = 8919. The middle part
// is always 300..899 and the last part 1000..9999.
QString phoneFor(int areaCode, int n) {
    return QStringLiteral("0%1 %2 %3")
        .arg(areaCode)
        .arg(300 + (n * 37) % 600)
        .arg(1000 + (n * 7919) % 9000);
}

// Indexed by region, in the same order as Regions.
const int AreaCodes[] = {9, 7, 7, 3, 4, 3};

// The groups beyond the hand-written ones that a large file needs: one per hundred shops.
int generatedGroupCount(int shopCount) {
    // The Shops table has 26 rows. For example, shopCount 250 leaves 224 extra shops, giving (224
    // + 99) / 100 = 3 groups; 26 or fewer gives 0.
    const int extra = shopCount - HandWrittenShopCount();
    return extra > 0 ? (extra + 99) / 100 : 0;
}

// g % 20 picks the word and (g / 20) % 10 the kind, so g = 0 is "Pohutukawa Fresh" and g = 21 is
// "Totara Grocers". From g = 200 on a suffix is added: g = 200 gives "Pohutukawa Fresh 2".
QString generatedGroupName(int g) {
    const int words = int(std::size(GroupWords));
    const int kinds = int(std::size(GroupKinds));
    QString name = QStringLiteral("%1 %2").arg(QLatin1String(GroupWords[g % words]),
                                               QLatin1String(GroupKinds[(g / words) % kinds]));
    if (g >= words * kinds)
        name += QStringLiteral(" %1").arg(g / (words * kinds) + 1);
    return name;
}

// Ids follow insertion order: 4 hand-written groups, 6 business types, 6 regions, the item
// categories, storage types, 3 supplier types, 2 departments, then the generated groups. Generated
// group ids are therefore not contiguous with the hand-written ones, but ids.groups still lines up
// with g because each is appended in g order.
ListIds writeCustomLists(SampleDb& db, SampleModel& model, int groupCount) {
    TableWriter lists(db, "CustomLists");
    ListIds ids;
    auto add = [&](const char* type, int number, const char* listName, const QString& text) {
        const int id = ids.nextId++;
        lists.set("CustomListID", id)
            .set("CustomListType", type)
            .set("CustomListNumber", number)
            .set("CustomListName", listName)
            .set("CustomListText", text)
            .insert();
        return id;
    };
    const int handWritten = int(std::size(HeadOffices));
    for (int g = 0; g < handWritten; ++g)
        ids.groups.push_back(add("Customer", 1, "Group", QLatin1String(HeadOffices[g].group)));
    for (int i = 0; i < 6; ++i)
        ids.businessType[i] = add("Customer", 2, "Business Type", QLatin1String(BusinessTypes[i]));
    for (int i = 0; i < 6; ++i)
        ids.region[i] = add("Customer", 3, "Region", QLatin1String(Regions[i]));
    // Five names; model.categoryListIds must not hold more entries than this array.
    const char* const categories[] = {"Dairy", "Deli", "Bakery", "Pantry", "Frozen"};
    for (size_t i = 0; i < model.categoryListIds.size(); ++i)
        model.categoryListIds[i] = add("Item", 1, "Category", QLatin1String(categories[i]));
    // Three names; model.storageListIds must not hold more entries than this array.
    const char* const storage[] = {"Chilled", "Ambient", "Frozen"};
    for (size_t i = 0; i < model.storageListIds.size(); ++i)
        model.storageListIds[i] = add("Item", 2, "Storage", QLatin1String(storage[i]));
    // These ids are not kept, since no card in this file refers to them.
    for (const char* text : {"Ingredients", "Packaging", "Freight"})
        add("Supplier", 1, "Supplier Type", QLatin1String(text));
    // Only the Sales id is kept, for the staff cards' list1; Warehouse is written but not kept.
    ids.salesDepartment = add("Employee", 1, "Department", QStringLiteral("Sales"));
    add("Employee", 1, "Department", QStringLiteral("Warehouse"));
    // The generated group names are numbered from 0, so group g uses generatedGroupName(g - 4).
    for (int g = handWritten; g < groupCount; ++g)
        ids.groups.push_back(add("Customer", 1, "Group", generatedGroupName(g - handWritten)));
    return ids;
}

}  // namespace

// The count of Shops rows, currently 26; generatedGroupCount and WriteCards subtract it from
// model.shopCount.
int HandWrittenShopCount() {
    return int(std::size(Shops));
}

// Writes the custom lists first, since cards hold their ids. Then it writes staff, suppliers, the
// company's own card, cash sales, each head office followed by its shops, the catering customer,
// and finally the generated groups. Card record ids follow this order. Staff must come first
// because later steps read model.salespeople.
void WriteCards(SampleDb& db, SampleModel& model) {
    const int handWrittenGroups = int(std::size(HeadOffices));
    // model.shopCount decides how many generated groups are added after the four hand-written
    // ones.
    const int groupCount = handWrittenGroups + generatedGroupCount(model.shopCount);
    const ListIds lists = writeCustomLists(db, model, groupCount);
    CardWriter writer(db, model);
    using Card = CardWriter::Card;
    using Place = CardWriter::Place;

    // Sales staff.
    const struct {
        const char* first;
        const char* last;
    } staff[] = {{"Aroha", "Ngata"}, {"Ben", "Whitaker"}, {"Priya", "Raman"}};
    // Employee cards have no address. Their record ids are collected in model.salespeople, which
    // later steps index directly and by modulo.
    for (const auto& s : staff) {
        Card c;
        c.type = 'E';
        c.individual = true;
        c.firstName = QLatin1String(s.first);
        c.lastName = QLatin1String(s.last);
        c.list1 = lists.salesDepartment;
        model.salespeople.push_back(writer.add(c));
    }

    // Suppliers.
    const struct {
        const char* name;
        const char* id;
    } suppliers[] = {{"Waikato Milk Co-operative", "SUP-001"},
                     {"Pak-It Packaging Ltd", "SUP-002"},
                     {"Riverlea Chilled Freight Ltd", "SUP-003"},
                     {"Hauraki Honey Producers", "SUP-004"}};
    // Each supplier gets one postal address whose phone is derived from its card record id.
    for (const auto& s : suppliers) {
        Card c;
        c.type = 'S';
        c.name = QLatin1String(s.name);
        c.cardId = QLatin1String(s.id);
        const qint64 id = writer.add(c);
        writer.address(id, 1,
                       Place{QStringLiteral("PO Box 4410"),
                             {},
                             {},
                             QStringLiteral("Hamilton"),
                             {},
                             QStringLiteral("3247"),
                             phoneFor(7, int(id)),
                             {},
                             {}});
    }

    // The company's own card as its trading partner knows it: inactive so that nobody
    // invoices it, kept for the supplier EAN prefix.
    {
        Card c;
        c.name = QStringLiteral("Kowhai Valley Foods Ltd");
        c.cardId = QStringLiteral("KVF-EDI");
        c.inactive = true;
        // Filed under the Merchant business type and region 1, not under any group.
        c.list2 = lists.businessType[Merchant];
        c.list3 = lists.region[1];
        // Uses the same field1 slot as the head offices and shops for the completed 13-digit
        // number.
        c.field1 = WithCheckDigit(QStringLiteral("942190296000"));
        c.notes = QStringLiteral("Our own card for electronic invoicing - do not invoice.");
        const qint64 id = writer.add(c);
        const Place p{QStringLiteral("Unit 4, 27 Kahikatea Drive"),
                      {},
                      QStringLiteral("Frankton"),
                      QStringLiteral("Hamilton"),
                      {},
                      QStringLiteral("3204"),
                      QStringLiteral("07 847 2210"),
                      QStringLiteral("accounts@kowhaivalley.co.nz"),
                      QStringLiteral("Mere Tawhiri")};
        // The same place is written as both location 1 and location 2.
        writer.address(id, 1, p);
        writer.address(id, 2, p);
    }

    // Counter sales at the factory shop.
    {
        // This card has no address. Its buyer is pushed before any head office buyer and takes the
        // first salesperson, so at least one staff card is required.
        Card c;
        c.name = QStringLiteral("Cash Sales");
        c.cardId = QStringLiteral("CASH");
        c.notes = QStringLiteral("Factory shop counter sales.");
        Buyer b;
        b.cardRecordId = writer.add(c);
        b.name = c.name;
        b.cashSales = true;
        b.orderInterval = 3;
        b.salespersonId = int(model.salespeople[0]);
        model.buyers.push_back(b);
    }

    // Head offices and their shops.
    for (int g = 0; g < handWrittenGroups; ++g) {
        const HeadOfficeRow& h = HeadOffices[g];
        Card c;
        c.name = QLatin1String(h.name);
        c.cardId = QLatin1String(h.cardId);
        c.notes = QLatin1String(h.notes);
        // Head office and shops share the group's list id, which is how the custom list puts shops
        // into groups.
        c.list1 = lists.groups[size_t(g)];
        c.list2 = lists.businessType[HeadOffice];
        c.list3 = lists.region[h.region];
        c.field1 = WithCheckDigit(QLatin1String(h.eanPrefix12));
        c.field2 = QStringLiteral("Statement monthly");
        // For example, priceLevel 2 gives 'A' + 2 = 'C', hence "PLC".
        c.priceLevel = QStringLiteral("PL%1").arg(QChar('A' + h.priceLevel));
        c.creditLimit = 50000;
        const qint64 id = writer.add(c);
        // Keyed on g + 1 rather than the record id; the same phone goes on both addresses.
        const QString phone = phoneFor(AreaCodes[h.region], g + 1);
        writer.address(id, 1,
                       Place{QLatin1String(h.street),
                             QLatin1String(h.street2),
                             QLatin1String(h.suburb),
                             QLatin1String(h.city),
                             {},
                             QLatin1String(h.postcode),
                             phone,
                             QLatin1String(h.email),
                             QStringLiteral("Accounts Payable")});
        // The second address repeats the suburb, city and postcode, and adds the region name as
        // State, which the first address leaves empty.
        writer.address(id, 2,
                       Place{QStringLiteral("Distribution Centre, Gate 3"),
                             {},
                             QLatin1String(h.suburb),
                             QLatin1String(h.city),
                             QLatin1String(Regions[h.region]),
                             QLatin1String(h.postcode),
                             phone,
                             {},
                             {}});
        // Groups are appended in g order here and in the generated loop, so model.groups[g] is
        // group g.
        model.groups.push_back(Group{QLatin1String(h.group), id});
        Buyer office;
        office.cardRecordId = id;
        office.name = c.name;
        office.group = g;
        office.headOffice = true;
        // Round-robin over the staff by group number. With three staff, groups 0 and 3 share the
        // first salesperson.
        office.salespersonId = int(model.salespeople[size_t(g) % model.salespeople.size()]);
        model.buyers.push_back(office);

        // The shop's position within its group, counted from 1, including inactive shops.
        int n = 0;
        // A full scan per head office, picking the rows whose group equals g.
        for (const ShopRow& s : Shops) {
            if (s.group != g)
                continue;
            ++n;
            Card shop;
            shop.name = QLatin1String(s.name);
            // "*None" in the table becomes an empty cardId, which skips field1 below; add() writes
            // "*None" back into the card rows.
            shop.cardId = QLatin1String(s.cardId) == QLatin1String("*None")
                              ? QString()
                              : QLatin1String(s.cardId);
            shop.inactive = s.inactive;
            shop.notes = QLatin1String(s.notes);
            shop.list1 = lists.groups[size_t(g)];
            shop.list2 = lists.businessType[s.type];
            shop.list3 = lists.region[h.region];
            // The card id is padded to five digits after a fixed seven-digit prefix, making the 12
            // digits passed to WithCheckDigit. For example, "1101" becomes "01101".
            if (!shop.cardId.isEmpty())
                shop.field1 = WithCheckDigit(QStringLiteral("9429000") +
                                             shop.cardId.rightJustified(5, QLatin1Char('0')));
            // Cycles through 2, 3, 4, 1 as n goes 1, 2, 3, 4.
            shop.field2 = QStringLiteral("Route %1").arg(n % 4 + 1);
            // Odd n gets Mon/Thu and even n Tue/Fri.
            shop.field3 =
                n % 2 ? QStringLiteral("Mon/Thu delivery") : QStringLiteral("Tue/Fri delivery");
            shop.priceLevel = QStringLiteral("PL%1").arg(QChar('A' + h.priceLevel));
            // The same salesperson as the group's head office.
            shop.salesperson = int(model.salespeople[size_t(g) % model.salespeople.size()]);
            shop.creditLimit = 5000;
            const qint64 id = writer.add(shop);
            // The local part is slug(city + suburb) and the domain is whatever follows '@' in the
            // head office e-mail. A shop with an empty suburb, such as Cambridge, gets
            // "cambridge".
            const QString email =
                slug(QString::fromLatin1(s.city) + QString::fromLatin1(s.suburb)) +
                QLatin1Char('@') + QString::fromLatin1(h.email).section(QLatin1Char('@'), 1);
            // Keyed on the shop's own record id, so shops in one group get different numbers.
            const QString shopPhone = phoneFor(AreaCodes[h.region], int(id));
            writer.address(id, 1,
                           Place{QLatin1String(s.street),
                                 {},
                                 QLatin1String(s.suburb),
                                 QLatin1String(s.city),
                                 {},
                                 QLatin1String(s.postcode),
                                 shopPhone,
                                 email,
                                 QStringLiteral("Store Manager")});
            // Most shops take deliveries at the back; a few have no separate address.
            if (n % 5 != 3)
                writer.address(id, 2,
                               Place{QStringLiteral("Goods Inwards"),
                                     QLatin1String(s.street),
                                     QLatin1String(s.suburb),
                                     QLatin1String(s.city),
                                     QLatin1String(Regions[h.region]),
                                     QLatin1String(s.postcode),
                                     shopPhone,
                                     {},
                                     {}});
            if (s.inactive)
                continue;  // closed shops have no trading in the sample
            Buyer b;
            b.cardRecordId = id;
            b.name = shop.name;
            b.group = g;
            b.priceLevel = h.priceLevel;
            b.salespersonId = shop.salesperson;
            // Spreads first orders over 0..6 by position: n = 7 gives 0.
            b.firstOrderDay = n % 7;
            b.orderInterval = 7;
            b.slowPayer = s.slowPayer;
            b.newShop = s.newShop;
            // Two digits from 45 + g followed by n padded to two digits. For example, group 1 shop
            // 3 gives "4603".
            b.poPrefix = QStringLiteral("%1%2").arg(45 + g).arg(n, 2, 10, QLatin1Char('0'));
            model.buyers.push_back(b);
        }
    }

    // A private catering customer.
    {
        // name is set as well as first and last name because the Customers row uses c.name, while
        // the Cards row builds "Last, First" itself.
        Card c;
        c.individual = true;
        c.firstName = QStringLiteral("Hine");
        c.lastName = QStringLiteral("Morgan");
        c.name = QStringLiteral("Morgan, Hine");
        c.cardId = QStringLiteral("CUS-0031");
        c.notes = QStringLiteral("Catering for weddings, pays on invoice.");
        const qint64 id = writer.add(c);
        writer.address(id, 1,
                       Place{QStringLiteral("19 Tui Crescent"),
                             {},
                             QStringLiteral("Chartwell"),
                             QStringLiteral("Hamilton"),
                             {},
                             QStringLiteral("3210"),
                             QStringLiteral("021 455 019"),
                             QStringLiteral("hine.morgan@xtra.co.nz"),
                             {}});
        Buyer b;
        b.cardRecordId = id;
        b.name = c.name;
        b.cashSales = true;
        b.orderInterval = 30;
        b.firstOrderDay = 11;
        // Requires at least two staff cards.
        b.salespersonId = int(model.salespeople[1]);
        model.buyers.push_back(b);
    }

    // Large files: more groups of about a hundred shops each, with generated names.
    SampleRandom random(0x5EED0CA2D5ULL);
    // Zero or negative when model.shopCount is at most the hand-written count; the loop then
    // writes nothing.
    const int extraShops = model.shopCount - HandWrittenShopCount();
    const int placeCount = int(std::size(Places));
    for (int k = 0; k < extraShops; ++k) {
        // Shops 0..99 fall in generated group 0, 100..199 in group 1, and so on, matching
        // generatedGroupCount.
        const int gg = k / 100;  // generated group number
        // Generated groups follow the hand-written ones in lists.groups and model.groups.
        const int g = handWrittenGroups + gg;
        // Regions cycle 0..5 by generated group number and also pick the area code.
        const int region = gg % 6;
        const QString groupName = generatedGroupName(gg);
        // The head office card is written just before the first shop of each hundred, so its
        // record id precedes its shops' ids.
        if (k % 100 == 0) {
            Card c;
            c.name = groupName + QStringLiteral(" Ltd");
            // For example, gg = 7 gives "96-10007", since 94 + 7 % 5 = 96.
            c.cardId = QStringLiteral("%1-%2").arg(94 + gg % 5).arg(10000 + gg);
            c.notes = QStringLiteral("HEAD OFFICE.\r\nEMAIL SUBJECT \"Invoices for %1\"\r\n")
                          .arg(groupName);
            // Every third group (gg = 0, 3, 6, …) gets a discount of 1 to 4 percent; gg = 3 gives
            // 4%.
            if (gg % 3 == 0)
                c.notes += QStringLiteral("GROUP DISCOUNT %1% monthly.").arg(1 + gg % 4);
            c.list1 = lists.groups[size_t(g)];
            c.list2 = lists.businessType[HeadOffice];
            c.list3 = lists.region[region];
            // gg is padded to five digits after a fixed seven-digit prefix, giving the 12 digits
            // for WithCheckDigit.
            c.field1 = WithCheckDigit(QStringLiteral("9429001%1").arg(gg, 5, 10, QLatin1Char('0')));
            // "PLA" to "PLF", matching b.priceLevel = gg % 6 below.
            c.priceLevel = QStringLiteral("PL%1").arg(QChar('A' + gg % 6));
            const qint64 id = writer.add(c);
            writer.address(id, 1,
                           Place{QStringLiteral("%1 Commerce Street").arg(1 + gg % 200),
                                 {},
                                 {},
                                 QLatin1String(Places[gg % placeCount]),
                                 {},
                                 QStringLiteral("%1").arg(1000 + gg % 9000),
                                 phoneFor(AreaCodes[region], gg),
                                 QStringLiteral("invoices@%1.co.nz").arg(slug(groupName)),
                                 {}});
            model.groups.push_back(Group{groupName, id});
        }
        // The shop's position within its generated group, 0..99.
        const int i = k % 100;
        // Starts each group at offset gg × 7 into the 60 places. Positions 60 and up wrap around
        // with a " 2" suffix, so names stay unique within a group. For example, gg = 0, i = 65
        // gives "Henderson 2".
        QString place = QLatin1String(Places[(gg * 7 + i) % placeCount]);
        if (i >= placeCount)
            place += QStringLiteral(" %1").arg(i / placeCount + 1);
        Card shop;
        shop.name = QStringLiteral("%1 %2").arg(
            QLatin1String(GroupWords[gg % int(std::size(GroupWords))]), place);
        // 10000 + k, unique across all generated shops.
        shop.cardId = QString::number(10000 + k);
        // Inactive shops still get a card and an address; they are only left out of model.buyers.
        shop.inactive = random.chance(3);
        shop.list1 = lists.groups[size_t(g)];
        // The offset is added to Supermarket, so a generated shop is never given the head office
        // or merchant type.
        shop.list2 = lists.businessType[Supermarket + random.between(0, 3)];
        shop.list3 = lists.region[region];
        // k is padded to at least five digits after a fixed prefix. The number handed to
        // WithCheckDigit keeps 12 digits only while k stays below 100000.
        shop.field1 = WithCheckDigit(QStringLiteral("9429002%1").arg(k, 5, 10, QLatin1Char('0')));
        shop.field2 = QStringLiteral("Route %1").arg(random.between(1, 9));
        shop.priceLevel = QStringLiteral("PL%1").arg(QChar('A' + gg % 6));
        // Round-robin over the staff by generated group, like the hand-written groups.
        shop.salesperson = int(model.salespeople[size_t(gg) % model.salespeople.size()]);
        const qint64 id = writer.add(shop);
        writer.address(id, 1,
                       Place{QStringLiteral("%1 Main Road").arg(1 + random.between(1, 400)),
                             {},
                             {},
                             place,
                             {},
                             QStringLiteral("%1").arg(1000 + k % 9000),
                             phoneFor(AreaCodes[region], int(id)),
                             QStringLiteral("store%1@%2.co.nz").arg(k).arg(slug(groupName)),
                             {}});
        if (shop.inactive)
            continue;
        Buyer b;
        b.cardRecordId = id;
        b.name = shop.name;
        b.group = g;
        // The same offset as the "PL" + ('A' + gg % 6) id given to the card.
        b.priceLevel = gg % 6;
        b.salespersonId = shop.salesperson;
        b.firstOrderDay = random.between(0, 27);
        // Every generated shop orders on the same interval, starting on its own random day.
        b.orderInterval = 28;
        b.slowPayer = random.chance(5);
        // Runs 70..98 and repeats every 29 generated groups, so different groups can share a
        // prefix.
        b.poPrefix = QString::number(70 + gg % 29);
        model.buyers.push_back(b);
    }
}

}  // namespace qm::sample
