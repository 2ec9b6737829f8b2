/*
 * Fills the dictionary tables through the bulk loader, preparing one statement per table and
 * reusing it for every row of a word list or a fund table. write runs four groups in a fixed
 * order: firm-card lists, membership lists, inspection lists, then business fields with their
 * dues. OPF and business_field use "update or insert ... matching" on their short name or
 * abbreviation, so a row already there is updated instead of duplicated. Every other table gets
 * plain inserts.
 */
#include "DictionaryWriter.h"

#include "BulkLoader.h"
#include "DemoFunds.h"
#include "DemoWords.h"

namespace DemoData {

using Words::text;

void DictionaryWriter::write(BulkLoader &loader)
{
    writeFirmCardLists(loader);
    writeMembershipLists(loader);
    writeInspectionLists(loader);
    writeDues(loader);
}

void DictionaryWriter::writeFirmCardLists(BulkLoader &loader)
{
    // "ООО" is there already: the schema inserts the form the firm card defaults to
    auto opf = loader.createStatement(QStringLiteral(
        "update or insert into OPF (SHORT_NAME, NAME, NAME_R) values (?, ?, ?) "
        "matching (SHORT_NAME)"));
    for (const Words::LegalForm &form : Words::legalForms())
        loader.insert(*opf, {text(form.shortName), text(form.name), text(form.nameGenitive)});

    auto subject = loader.createStatement(
        QStringLiteral("insert into SUBJECT (ID, NAME) values (?, ?)"));
    for (const Words::Region &region : Words::regions())
        loader.insert(*subject, {region.id, text(region.name)});

    auto post = loader.createStatement(
        QStringLiteral("insert into POST (ID, NAME) values (?, ?)"));
    for (const Words::Named &row : Words::posts())
        loader.insert(*post, {row.id, text(row.name)});

    auto insurer = loader.createStatement(
        QStringLiteral("insert into insurer (RN, NAME) values (?, ?)"));
    // RN is stored as a four-digit zero-padded string, so id 7 becomes "0007". FirmWriter pads the
    // insurer id the same way for IRN, so a firm's code matches a row here.
    for (const Words::Named &row : Words::insurers())
        loader.insert(*insurer, {QStringLiteral("%1").arg(row.id, 4, 10, QLatin1Char('0')),
                                 text(row.name)});
}

void DictionaryWriter::writeMembershipLists(BulkLoader &loader)
{
    auto kind = loader.createStatement(
        QStringLiteral("insert into pkind (ID, NAME) values (?, ?)"));
    for (const Words::Named &row : Words::protocolKinds())
        loader.insert(*kind, {row.id, text(row.name)});

    auto decision = loader.createStatement(
        QStringLiteral("insert into DECISION (ID, NAME, EFFECT) values (?, ?, ?)"));
    for (const Words::DecisionKind &row : Words::decisions())
        loader.insert(*decision, {row.id, text(row.name), row.effect});

    // the four kinds the program writes itself come with the schema
    auto payKind = loader.createStatement(
        QStringLiteral("insert into PAY_KIND (CODE, NAME) values (?, ?)"));
    // These two codes are the only PAY_KIND rows this writer adds, and they are plain inserts.
    loader.insert(*payKind, {QStringLiteral("пени"), QStringLiteral("Пени за просрочку взносов")});
    loader.insert(*payKind, {QStringLiteral("прочие"), QStringLiteral("Прочие поступления")});
}

void DictionaryWriter::writeInspectionLists(BulkLoader &loader)
{
    auto kind = loader.createStatement(
        QStringLiteral("insert into checkkind (ID, NAME) values (?, ?)"));
    for (const Words::Named &row : Words::checkKinds())
        loader.insert(*kind, {row.id, text(row.name)});

    auto direction = loader.createStatement(
        QStringLiteral("insert into np (ID, NAME) values (?, ?)"));
    for (const Words::Named &row : Words::checkDirections())
        loader.insert(*direction, {row.id, text(row.name)});
}

void DictionaryWriter::writeDues(BulkLoader &loader)
{
    auto field = loader.createStatement(QStringLiteral(
        "update or insert into business_field (abbreviation, NAME) values (?, ?) "
        "matching (abbreviation)"));
    auto dues = loader.createStatement(
        QStringLiteral("insert into chv (vv, odo, virda, amount) values (?, ?, ?, ?)"));
    // One chv row is written for every combination of a vv level, an odo level and a field. With 3
    // fields, 4 vv levels and 5 odo levels that makes 3 × 4 × 5 = 60 rows.
    for (int f = 0; f < Funds::businessFieldCount(); ++f) {
        // The field row goes in before its dues rows, which carry the same code in virda.
        loader.insert(*field, {Funds::businessFieldCode(f), Funds::businessFieldName(f)});
        for (int vv = 0; vv < Funds::vvLevelCount(); ++vv) {
            // vv and odo are stored as the fund amounts of the levels, not as level indexes.
            for (int odo = 0; odo < Funds::odoLevelCount(); ++odo)
                loader.insert(*dues, {Funds::vvAmount(vv), Funds::odoAmount(odo),
                                      Funds::businessFieldCode(f),
                                      Funds::monthlyDues(vv, odo, f)});
        }
    }
}

} // namespace DemoData
