/*
 * Holds fixed tables of compensation-fund levels and business fields and exposes them by index.
 * Each row gives an amount or a name, a weight for random choice and a share of the dues.
 */
#include "DemoFunds.h"

namespace DemoData::Funds {

namespace {

struct Level
{
    int amount;
    int weight;
    int dues; // share of the monthly dues, roubles
};

const Level kVv[] = {
    {100000, 50, 5000}, {500000, 25, 7000}, {1500000, 12, 10000}, {2000000, 8, 12000},
    {5000000, 5, 15000},
};

const Level kOdo[] = {
    {0, 55, 0}, {200000, 20, 1000}, {2500000, 12, 2000}, {4500000, 7, 3000},
    {7000000, 4, 4000}, {25000000, 2, 6000},
};

struct Field
{
    const char *code;
    const char *name;
    int weight;
    int duesPercent;
};

const Field kFields[] = {
    {"С", "Строительство", 85, 100},
    {"П", "Подготовка проектной документации", 15, 80},
};

} // namespace

int vvLevelCount() { return int(std::size(kVv)); }
int vvAmount(int level) { return kVv[level].amount; }
int vvWeight(int level) { return kVv[level].weight; }

int odoLevelCount() { return int(std::size(kOdo)); }
int odoAmount(int level) { return kOdo[level].amount; }
int odoWeight(int level) { return kOdo[level].weight; }

int businessFieldCount() { return int(std::size(kFields)); }
QString businessFieldCode(int field) { return QString::fromUtf8(kFields[field].code); }
QString businessFieldName(int field) { return QString::fromUtf8(kFields[field].name); }
int businessFieldWeight(int field) { return kFields[field].weight; }

int monthlyDues(int vvLevel, int odoLevel, int field)
{
    // Sums the ВВ and ОДО dues shares and scales the sum by the field's percent with integer
    // division: ВВ level 1 (7000) and ОДО level 1 (1000) in field 1 at 80 percent give 8000*80/100
    // = 6400.
    return (kVv[vvLevel].dues + kOdo[odoLevel].dues) * kFields[field].duesPercent / 100;
}

} // namespace DemoData::Funds
