/*
 * Checks how a DataSet treats blob columns against a fresh test database. init builds a docs table
 * holding one large binary document, one NULL and one small one, each with a text note column,
 * then starts the long transaction that every dataset from documents() runs in. The tests expect
 * binary documents to stay unread until value() asks for them, and text blobs to arrive with the
 * row. They also expect a field's own display text and isNull() to answer without reading, and
 * auto-committed posts to leave the stored bytes intact whether the document was read, changed,
 * cleared or copied. stored() reads the table directly for comparison.
 */
#include "TestDatabase.h"

#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"

#include <QtTest>

using namespace Db;

// Documents in a dataset: read when first asked for, never for a NULL test or a display
// text, kept readable through the commits of the long transaction, and written back
// whether changed or not.
class tst_Blobs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readOnFirstAccess();
    void ownDisplayTextReadsNothing_data();
    void ownDisplayTextReadsNothing();
    void unreadDocumentSurvivesPosts();
    void changedDocumentIsPosted_data();
    void changedDocumentIsPosted();

private:
    std::unique_ptr<DataSet> documents();
    // Reads the doc column of the row with the given id through queryValue, outside the dataset,
    // so a test sees what a post actually wrote; a NULL document or absent row gives an empty
    // QByteArray.
    QByteArray stored(int id)
    {
        return m_database->queryValue(QStringLiteral("select doc from docs where id = ?"), 0,
                                      {id}).toByteArray();
    }

    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Transaction> m_transaction;
    // The bytes written as id 1's document; tests compare both the stored and the read-back value
    // against it.
    QByteArray m_large;
    // Column indexes of DOC and NOTE, -1 until documents() opens a dataset and looks them up by
    // name.
    int m_doc = -1;
    int m_note = -1;
};

void tst_Blobs::init()
{
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    m_database->queryValue(QStringLiteral(
        "create table docs (id integer not null primary key, name varchar(20), "
        "doc blob sub_type 0, note blob sub_type text)"));
    // 3 * 1024 * 1024 + 17 = 3145745 bytes, with byte i set to i * 7 mod 251: byte 40 is 280 % 251
    // = 29. The 251-byte period never matches a power-of-two chunk, so truncated or shifted data
    // fails the comparison.
    m_large = QByteArray(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < m_large.size(); ++i)
        m_large[i] = char(i * 7 % 251);
    // Each insert goes through queryValue, which commits at once, so the rows are in the table
    // before the long transaction starts.
    const QString insert = QStringLiteral("insert into docs values (?, ?, ?, ?)");
    m_database->queryValue(insert, 0, {1, QStringLiteral("акт"), m_large, QStringLiteral("заметка")});
    // Id 2 has a NULL document and a NULL note; id 3 has a four-byte document and no note.
    m_database->queryValue(insert, 0, {2, QStringLiteral("пусто"), QVariant(), QVariant()});
    m_database->queryValue(insert, 0, {3, QStringLiteral("малый"), QByteArray("PK\x03\x04"),
                                       QVariant()});
    m_transaction = std::make_unique<Transaction>(*m_database);
    m_transaction->start();
}

void tst_Blobs::cleanup()
{
    // Released in reverse order of creation: the Transaction was built on *m_database, and the
    // Database came from m_test.
    m_transaction.reset();
    m_database.reset();
    m_test.reset();
}

std::unique_ptr<DataSet> tst_Blobs::documents()
{
    // Updates go to DOCS by the ID key and commit after each post; ordered by id, row r holds id r
    // + 1.
    auto data = std::make_unique<DataSet>(*m_database, *m_transaction);
    data->setSelectSql(QStringLiteral("select id, name, doc, note from docs order by id"));
    data->setUpdateTable(QStringLiteral("DOCS"));
    data->setKeyFields(QStringLiteral("ID"));
    data->setAutoCommit(true);
    // Only DOC is declared. Its displayText looks at nothing but isNull, which is what lets the
    // dataset answer without reading the blob. NOTE and ID keep the default formatting.
    FieldDeclaration doc;
    doc.name = QStringLiteral("DOC");
    doc.displayText = [](const QVariant &value) {
        return value.isNull() ? QStringLiteral("Нет") : QStringLiteral("Есть");
    };
    data->declareField(doc);
    data->open();
    // Indexes are looked up only after open(), once the field list exists.
    m_doc = data->fieldIndex(QStringLiteral("DOC"));
    m_note = data->fieldIndex(QStringLiteral("NOTE"));
    return data;
}

void tst_Blobs::readOnFirstAccess()
{
    auto data = documents();
    QCOMPARE(data->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(data->isBlobLoaded(row, m_doc), row == 1); // NULL has nothing to read
    QVERIFY(!data->isNull(0, m_doc));
    QVERIFY(data->isNull(1, m_doc));
    QVERIFY(!data->isBlobLoaded(0, m_doc));
    // text blobs come with the row: grids show them
    QCOMPARE(data->peekValue(0, m_note), QVariant(QStringLiteral("заметка")));

    // The first value() on row 0 reads the whole document; it leaves the other rows unread, as
    // isBlobLoaded(2) then shows.
    QCOMPARE(data->value(0, m_doc).toByteArray(), m_large);
    QVERIFY(data->isBlobLoaded(0, m_doc));
    QVERIFY(!data->isBlobLoaded(2, m_doc));
    QCOMPARE(data->value(2, m_doc).toByteArray(), QByteArray("PK\x03\x04"));
    QVERIFY(data->value(1, m_doc).isNull());
}

void tst_Blobs::ownDisplayTextReadsNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("a document") << 0 << "Есть";
    QTest::newRow("none") << 1 << "Нет";
    QTest::newRow("a small document") << 2 << "Есть";
}

void tst_Blobs::ownDisplayTextReadsNothing()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    auto data = documents();
    // Asked before any value(): the declared text decides from isNull alone, so only the NULL row
    // (row 1) counts as loaded.
    QCOMPARE(data->displayText(row, m_doc), text);
    QCOMPARE(data->isBlobLoaded(row, m_doc), row == 1);
    // read or not, the text is the same
    data->value(row, m_doc);
    QCOMPARE(data->displayText(row, m_doc), text);
    // a field without a text of its own keeps its formatting
    QCOMPARE(data->displayText(row, data->fieldIndex(QStringLiteral("ID"))),
             QString::number(row + 1));
}

// The long transaction commits after each post: a document fetched before is read after,
// and a row posted with its document unread keeps that document.
void tst_Blobs::unreadDocumentSurvivesPosts()
{
    auto data = documents();
    const int name = data->fieldIndex(QStringLiteral("NAME"));
    // Row 2 (id 3) is edited and posted first, so the row 0 post below comes after one commit of
    // the long transaction.
    data->setCurrentRow(2);
    data->setText(name, QStringLiteral("другой"));
    data->post();
    data->setCurrentRow(0);
    data->setText(name, QStringLiteral("акт №2"));
    // Id 1's document has still never been read; the post must leave the stored bytes as they
    // were.
    QVERIFY(!data->isBlobLoaded(0, m_doc));
    data->post();
    QCOMPARE(stored(1), m_large);
    // Read only now, after two commits, and still the full 3145745 bytes.
    QCOMPARE(data->value(0, m_doc).toByteArray(), m_large);
    QCOMPARE(stored(3), QByteArray("PK\x03\x04"));
    // a copy of the row takes the document along
    data->cloneCurrent();
    // The copy gets key 4 by hand; stored(4) then shows the unread document went along with the
    // row.
    data->setValue(QStringLiteral("ID"), 4);
    data->post();
    QCOMPARE(stored(4), m_large);
    QCOMPARE(m_database->queryValue(QStringLiteral("select name from docs where id = 1")),
             QVariant(QStringLiteral("акт №2")));
}

void tst_Blobs::changedDocumentIsPosted_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("document");
    // Replaced and removed change id 1's large document; added gives id 2, NULL until now, 70000
    // bytes.
    QTest::newRow("replaced") << 0 << QVariant(QByteArray("новый акт"));
    QTest::newRow("removed") << 0 << QVariant();
    QTest::newRow("added") << 1 << QVariant(QByteArray(70000, 'x'));
}

void tst_Blobs::changedDocumentIsPosted()
{
    QFETCH(int, row);
    QFETCH(QVariant, document);
    auto data = documents();
    data->setCurrentRow(row);
    data->setValue(m_doc, document);
    QCOMPARE(data->value(row, m_doc), document);
    data->post();
    // A NULL column reads back as an empty array, and so does the removed case's
    // document.toByteArray(), so one comparison covers all three rows.
    QCOMPARE(stored(row + 1), document.toByteArray());
    QCOMPARE(data->isNull(row, m_doc), document.isNull());
    QCOMPARE(data->value(row, m_doc).toByteArray(), document.toByteArray());
    QCOMPARE(data->displayText(row, m_doc),
             document.isNull() ? QStringLiteral("Нет") : QStringLiteral("Есть"));
}

QTEST_GUILESS_MAIN(tst_Blobs)
#include "tst_blobs.moc"
