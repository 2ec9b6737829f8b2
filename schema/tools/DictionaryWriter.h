#pragma once

namespace DemoData {

class BulkLoader;

// Writes the dictionaries: legal forms, regions, posts, insurers, payment and protocol
// kinds, decisions, inspection kinds and directions, business fields and the monthly dues
// for every pair of fund levels. Rows the schema inserts itself are kept.
class DictionaryWriter
{
public:
    static void write(BulkLoader &loader);

private:
    static void writeFirmCardLists(BulkLoader &loader);
    static void writeMembershipLists(BulkLoader &loader);
    static void writeInspectionLists(BulkLoader &loader);
    static void writeDues(BulkLoader &loader);
};

} // namespace DemoData
