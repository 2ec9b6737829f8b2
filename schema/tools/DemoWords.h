#pragma once

#include <QString>

#include <cstddef>

// The words that demo firms, people and documents are made of. Texts are UTF-8.
namespace DemoData::Words {

struct Region
{
    int id;           // the region's code, SUBJECT.ID and the first digits of a ИНН
    const char *name;
    const char *city;
    int postalPrefix; // first three digits of its postal codes
    int phoneCode;    // telephone area code
    int weight;       // how many firms come from there
};

struct LegalForm
{
    const char *shortName;
    const char *name;
    const char *nameGenitive;
    int weight;
};

struct Named
{
    int id;
    const char *name;
};

// A decision of a protocol; effect: 0 changes data, 1 admits, 2 expels or records an exit,
// 3 transfers the firm to another association.
struct DecisionKind
{
    int id;
    const char *name;
    int effect;
};

struct FirmKind
{
    const char *full;  // "Строительная компания"
    const char *abbreviation; // "СК"
};

template<typename T>
struct List
{
    const T *items;
    std::size_t count;
    const T &operator[](std::size_t i) const { return items[i]; }
    const T *begin() const { return items; }
    const T *end() const { return items + count; }
};

using TextList = List<const char *>;

List<Region> regions();
List<LegalForm> legalForms();
List<Named> posts();
List<Named> insurers();       // id is the insurer's RN
List<DecisionKind> decisions();
List<Named> protocolKinds();
List<Named> checkKinds();
List<Named> checkDirections();

List<FirmKind> firmKinds();
TextList firmNameStarts();
TextList firmNameEnds();
TextList firmNameSuffixes();
TextList workAreas();
TextList streets();
TextList districts();
TextList localities();
TextList otherAssociations();

TextList surnames(); // male forms
TextList maleNames();
TextList femaleNames();
TextList fatherNames(); // male patronymics; the female form is derived

QString femaleSurname(const QString &male);
QString femalePatronymic(const QString &male);
// Latin letters for a Russian word, for e-mail and site names.
QString transliterated(const QString &text);
// "январь" .. "декабрь"
QString monthName(int month);

QString text(const char *utf8);

} // namespace DemoData::Words
