#pragma once

#include <QString>

// The compensation-fund levels a firm chooses, the business fields and the monthly dues that
// follow from them. Levels are whole roubles; a firm holds an index into each table.
namespace DemoData::Funds {

int vvLevelCount();
int vvAmount(int level);
int vvWeight(int level);

int odoLevelCount(); // level 0: the firm takes no part in the ОДО fund (amount 0)
int odoAmount(int level);
int odoWeight(int level);

int businessFieldCount(); // field 0 is "С", the one the schema itself inserts
QString businessFieldCode(int field);
QString businessFieldName(int field);
int businessFieldWeight(int field);

// Monthly dues in whole roubles for a firm of these levels in this business field.
int monthlyDues(int vvLevel, int odoLevel, int field);

constexpr int EntranceFee = 5000; // roubles

} // namespace DemoData::Funds
