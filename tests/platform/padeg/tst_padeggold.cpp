#include "GoldSet.h"

#include <QtTest>

// Accuracy of the declension library over the gold set, per kind and case.
class tst_PadegGold : public QObject
{
    Q_OBJECT

private slots:
    void goldSetSize_data();
    void goldSetSize();
    void accuracy_data();
    void accuracy();
};

Q_DECLARE_METATYPE(GoldSet::Kind)

void tst_PadegGold::goldSetSize_data()
{
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<int>("minimum");
    QTest::newRow("names") << GoldSet::Kind::Names << 300;
    QTest::newRow("posts") << GoldSet::Kind::Posts << 100;
    QTest::newRow("departments") << GoldSet::Kind::Departments << 50;
}

void tst_PadegGold::goldSetSize()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(int, minimum);
    const GoldSet set = GoldSet::read(kind);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QVERIFY(set.entries().size() >= minimum);
}

void tst_PadegGold::accuracy_data()
{
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<int>("padeg");
    QTest::addColumn<double>("required");
    for (GoldSet::Kind kind : GoldSet::kinds()) {
        const double required = kind == GoldSet::Kind::Names ? 0.99 : 0.97;
        for (int padeg = 1; padeg <= GoldSet::caseCount; ++padeg) {
            const QString name = GoldSet::kindName(kind) + u' ' + GoldSet::caseName(padeg);
            QTest::newRow(qPrintable(name)) << kind << padeg << required;
        }
    }
}

void tst_PadegGold::accuracy()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(int, padeg);
    QFETCH(double, required);
    const GoldSet set = GoldSet::read(kind);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QStringList wrong;
    for (const QStringList &forms : set.entries()) {
        const QString got = GoldSet::decline(GoldSet::function(kind), forms.first(), padeg);
        if (got != forms.at(padeg - 1))
            wrong.append(QStringLiteral("%1: %2 (expected %3)").arg(forms.first(), got,
                                                                     forms.at(padeg - 1)));
    }
    for (const QString &line : std::as_const(wrong))
        qWarning("%s", qPrintable(line));
    const double accuracy = 1.0 - double(wrong.size()) / double(set.entries().size());
    QVERIFY2(accuracy >= required, qPrintable(QStringLiteral("accuracy %1").arg(accuracy)));
}

QTEST_APPLESS_MAIN(tst_PadegGold)
#include "tst_padeggold.moc"
