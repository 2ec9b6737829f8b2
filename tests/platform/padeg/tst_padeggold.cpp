/*
 * Measures the declension exports against the hand-checked gold sets. goldSetSize checks that each
 * set reads and holds at least a minimum number of entries. accuracy declines every entry's first
 * form into each case and compares the result with the gold form, failing when the share of
 * matches falls below a threshold. hardKinds holds single phrases that must each come out exactly,
 * because a few of them wrong would still fit within the thresholds. All sets are read from the
 * built-in folder.
 */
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
    void hardKinds_data();
    void hardKinds();
};

// Registers both enums as QTest column types.
Q_DECLARE_METATYPE(GoldSet::Kind)
Q_DECLARE_METATYPE(GoldSet::Series)

void tst_PadegGold::goldSetSize_data()
{
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<GoldSet::Series>("series");
    QTest::addColumn<int>("minimum");
    using K = GoldSet::Kind;
    using S = GoldSet::Series;
    // A set below these counts fails here even if every form in it declines correctly.
    QTest::newRow("names") << K::Names << S::First << 300;
    QTest::newRow("posts") << K::Posts << S::First << 100;
    QTest::newRow("departments") << K::Departments << S::First << 50;
    QTest::newRow("large names") << K::Names << S::Large << 1000;
    QTest::newRow("large posts") << K::Posts << S::Large << 300;
    QTest::newRow("large departments") << K::Departments << S::Large << 150;
}

void tst_PadegGold::goldSetSize()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(GoldSet::Series, series);
    QFETCH(int, minimum);
    const GoldSet set = GoldSet::read(kind, QString(), series);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QVERIFY(set.entries().size() >= minimum);
}

// The large set asks 99.5 % of the forms of each kind and case.
void tst_PadegGold::accuracy_data()
{
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<GoldSet::Series>("series");
    QTest::addColumn<int>("padeg");
    QTest::addColumn<double>("required");
    // Builds 2 series × 3 kinds × 6 cases = 36 rows.
    for (GoldSet::Series series : GoldSet::allSeries()) {
        for (GoldSet::Kind kind : GoldSet::kinds()) {
            // First series: 0.99 for names, 0.97 for posts and departments. Every kind in the
            // large series needs 0.995.
            double required = kind == GoldSet::Kind::Names ? 0.99 : 0.97;
            if (series == GoldSet::Series::Large)
                required = 0.995;
            for (int padeg = 1; padeg <= GoldSet::caseCount; ++padeg) {
                // Row names read like "large posts genitive".
                const QString name = GoldSet::seriesName(series) + u' '
                                     + GoldSet::kindName(kind) + u' '
                                     + GoldSet::caseName(padeg);
                QTest::newRow(qPrintable(name)) << kind << series << padeg << required;
            }
        }
    }
}

void tst_PadegGold::accuracy()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(GoldSet::Series, series);
    QFETCH(int, padeg);
    QFETCH(double, required);
    const GoldSet set = GoldSet::read(kind, QString(), series);
    QVERIFY2(set.isValid(), qPrintable(set.error()));
    QStringList wrong;
    for (const QStringList &forms : set.entries()) {
        // The first field, the nominative, is the input for every case, so for padeg 1 it must
        // come back unchanged.
        const QString got = GoldSet::decline(GoldSet::function(kind), forms.first(), padeg);
        // padeg - 1 is 0..5; read accepts only lines with exactly six fields, so the index always
        // exists.
        if (got != forms.at(padeg - 1))
            wrong.append(QStringLiteral("%1: %2 (expected %3)").arg(forms.first(), got,
                                                                     forms.at(padeg - 1)));
    }
    // Each mismatch is logged before the verdict, so a passing run still lists the forms it got
    // wrong.
    for (const QString &line : std::as_const(wrong))
        qWarning("%s", qPrintable(line));
    // 3 wrong out of 1000 gives 0.997 and passes 0.995, while 6 wrong gives 0.994 and fails. An
    // empty set gives 0/0, which fails the comparison.
    const double accuracy = 1.0 - double(wrong.size()) / double(set.entries().size());
    QVERIFY2(accuracy >= required, qPrintable(QStringLiteral("accuracy %1").arg(accuracy)));
}

// Kinds of text the accuracy figures alone would let slip: each of these must be right.
void tst_PadegGold::hardKinds_data()
{
    // The rows are grouped by the comments below; each expected phrase is compared as a whole
    // string.
    QTest::addColumn<GoldSet::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("padeg");
    QTest::addColumn<QString>("declined");
    using K = GoldSet::Kind;
    // fleeting vowels, and the surnames that keep theirs
    QTest::newRow("Кравец") << K::Names << "Кравец Иван Петрович" << 2
                            << "Кравца Ивана Петровича";
    QTest::newRow("Заяц") << K::Names << "Заяц Олег" << 5 << "Зайцем Олегом";
    QTest::newRow("Стрелец") << K::Names << "Стрелец Пётр" << 3 << "Стрельцу Петру";
    QTest::newRow("Коломиец") << K::Names << "Коломиец Юрий" << 5 << "Коломийцем Юрием";
    QTest::newRow("Боец") << K::Names << "Боец Иван" << 5 << "Бойцом Иваном";
    QTest::newRow("Сверчок") << K::Names << "Сверчок Илья" << 5 << "Сверчком Ильёй";
    QTest::newRow("Пенёк") << K::Names << "Пенёк Игорь" << 6 << "Пеньке Игоре";
    QTest::newRow("Швец keeps the vowel") << K::Names << "Швец Иван" << 5 << "Швецом Иваном";
    QTest::newRow("Кузнец keeps the vowel") << K::Names << "Кузнец Иван" << 2
                                            << "Кузнеца Ивана";
    QTest::newRow("Блок keeps the vowel") << K::Names << "Блок Александр" << 2
                                          << "Блока Александра";
    // The surname stays as written while the female first name and patronymic take the
    // instrumental.
    QTest::newRow("a woman's Кравец stays") << K::Names << "Кравец Анна Петровна" << 5
                                            << "Кравец Анной Петровной";
    // foreign -ин against Russian possessives
    QTest::newRow("Дарвин") << K::Names << "Чарльз Дарвин" << 5 << "Чарльзом Дарвином";
    QTest::newRow("Чаплин") << K::Names << "Чаплин Чарли" << 5 << "Чаплином Чарли";
    QTest::newRow("Франклин") << K::Names << "Бенджамин Франклин" << 5
                              << "Бенджамином Франклином";
    // Nothing changes in the genitive, including the first name.
    QTest::newRow("a woman's Франклин stays") << K::Names << "Розалинд Франклин" << 2
                                              << "Розалинд Франклин";
    QTest::newRow("Пушкин keeps -ым") << K::Names << "Пушкин Александр Сергеевич" << 5
                                      << "Пушкиным Александром Сергеевичем";
    QTest::newRow("Роберт: a name Russians bear") << K::Names << "Роберт Ильин" << 5
                                                  << "Робертом Ильиным";
    QTest::newRow("Юдин keeps -ым") << K::Names << "Юдин Олег" << 5 << "Юдиным Олегом";
    // which word is which
    QTest::newRow("a woman's surname in -ович") << K::Names << "Зарина Абрамович" << 2
                                                << "Зарины Абрамович";
    QTest::newRow("a first name in -ин") << K::Names << "Эльвин Алиев" << 5
                                         << "Эльвином Алиевым";
    // foreign surnames that never change
    QTest::newRow("Дюма") << K::Names << "Александр Дюма" << 5 << "Александром Дюма";
    QTest::newRow("Золя") << K::Names << "Эмиль Золя" << 2 << "Эмиля Золя";
    QTest::newRow("Гюго") << K::Names << "Виктор Гюго" << 3 << "Виктору Гюго";
    // double first names and a second part in -ой
    QTest::newRow("Жан-Поль") << K::Names << "Жан-Поль Сартр" << 2 << "Жана-Поля Сартра";
    QTest::newRow("Мари-Луиза") << K::Names << "Мари-Луиза Кафка" << 5
                                << "Мари-Луизой Кафкой";
    QTest::newRow("Новиков-Прибой") << K::Names << "Новиков-Прибой Алексей Силыч" << 2
                                    << "Новикова-Прибоя Алексея Силыча";
    QTest::newRow("Новикова-Прибой") << K::Names << "Новикова-Прибой Анна Петровна" << 5
                                     << "Новиковой-Прибой Анной Петровной";
    // posts
    QTest::newRow("adverb before a participle")
        << K::Posts << "временно исполняющий обязанности директора" << 5
        << "временно исполняющим обязанности директора";
    // Posts joined by a dash or a spaced hyphen decline on both sides, and the separator is kept.
    QTest::newRow("post after a dash") << K::Posts << "инженер — сметчик" << 4
                                       << "инженера — сметчика";
    QTest::newRow("post after a spaced hyphen") << K::Posts << "ведущий инженер - сметчик" << 3
                                                << "ведущему инженеру - сметчику";
    QTest::newRow("two posts after a dash")
        << K::Posts << "заместитель директора — главный инженер" << 5
        << "заместителем директора — главным инженером";
    // The abbreviation is unchanged in the prepositional.
    QTest::newRow("abbreviation with a small letter") << K::Departments << "ОТиЗ" << 6
                                                      << "ОТиЗ";
}

void tst_PadegGold::hardKinds()
{
    QFETCH(GoldSet::Kind, kind);
    QFETCH(QString, text);
    QFETCH(int, padeg);
    // Goes through decline like accuracy, so an export error fails as "<code N>".
    QTEST(GoldSet::decline(GoldSet::function(kind), text, padeg), "declined");
}

QTEST_APPLESS_MAIN(tst_PadegGold)
#include "tst_padeggold.moc"
