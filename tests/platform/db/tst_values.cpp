#include <QtTest>
class tst_X : public QObject { Q_OBJECT private slots: void none() {} };
QTEST_GUILESS_MAIN(tst_X)
#include "tst_values.moc"
