#include "platform/ui/ActionRegistry.h"

#include <QAction>
#include <QWidget>
#include <QtTest>

// One registry of a window's actions: created once under an id, found by it, owned by the
// window; a second creation under an id or a look-up of an unknown id is a logged mistake.
class tst_ActionRegistry : public QObject
{
    Q_OBJECT

private slots:
    void createAndFind();
    void addWithKeysAndHandler();
    void mistakesAreLogged();
};

void tst_ActionRegistry::createAndFind()
{
    QWidget window;
    Ui::ActionRegistry actions(&window);
    QAction *post = actions.create("DataSetPost1", QStringLiteral("Сохранить"));
    QAction *document = actions.create("Документировать", QStringLiteral("Документировать"));
    QCOMPARE(post->objectName(), QStringLiteral("DataSetPost1"));
    QCOMPARE(post->parent(), &window);
    QCOMPARE(document->objectName(), QStringLiteral("Документировать"));
    QCOMPARE(actions.action("DataSetPost1"), post);
    QCOMPARE(actions.action(QStringLiteral("Документировать")), document);
    QCOMPARE(actions.actions(), (QList<QAction *>{post, document}));
    QVERIFY(window.actions().isEmpty()); // created, not added: a menu shows it
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("DataSetPost1")), post);
}

void tst_ActionRegistry::addWithKeysAndHandler()
{
    QWidget window;
    Ui::ActionRegistry actions(&window);
    int calls = 0;
    QAction *refresh = actions.add("Refresh", QStringLiteral("Обновить"),
                                   {QKeySequence(Qt::Key_F5)}, [&calls] { ++calls; });
    QVERIFY(window.actions().contains(refresh));
    QCOMPARE(refresh->shortcut(), QKeySequence(Qt::Key_F5));
    QVERIFY(refresh->toolTip().startsWith(QStringLiteral("Обновить (")));
    refresh->trigger();
    QCOMPARE(calls, 1);
}

void tst_ActionRegistry::mistakesAreLogged()
{
    QWidget window;
    Ui::ActionRegistry actions(&window);
    QAction *first = actions.create("aExit", QStringLiteral("Выход"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("contains\\(name\\)")));
    QCOMPARE(actions.create("aExit", QStringLiteral("Выход")), first);
    QCOMPARE(actions.actions().size(), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"found\" failed")));
    QVERIFY(!actions.action("aNothing"));
}

QTEST_MAIN(tst_ActionRegistry)
#include "tst_actionregistry.moc"
