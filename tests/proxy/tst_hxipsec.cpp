/*
 * Data-driven tests for THxIPSec, an address filter. Each row gives a list to AssignList, then
 * checks which entries AllowedIPList kept and which client addresses IsAllowed admits or refuses.
 * The rows set the expected rules: dotted masks are kept, while prefix lengths, non-contiguous or
 * zero masks, extra slashes, empty lines and unresolvable names are dropped. A list left empty
 * admits everyone. MaskToNumber is also tested on its own, where 0 marks any text rejected as a
 * mask.
 */
#include "proxy/THxIPSec.h"

#include <QTest>

class TestHxIPSec : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void localhostAdmitsTheMachineOnly();
    void masks_data();
    void masks();
};

void TestHxIPSec::entries_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("admitted");
    QTest::addColumn<QStringList>("refused");

    // An empty list sets no restriction, so a private address and a loopback address both pass.
    QTest::addRow("empty list admits everyone")
        << QStringList{} << QStringList{} << QStringList{"10.1.2.3", "127.0.0.1"} << QStringList{};
    QTest::addRow("network with dotted mask")
        << QStringList{"192.168.1.0/255.255.255.0"} << QStringList{"192.168.1.0/255.255.255.0"}
        << QStringList{"192.168.1.77"} << QStringList{"192.168.2.1"};
    QTest::addRow("prefix length and non-contiguous mask are removed")
        << QStringList{"192.168.1.0/24", "10.0.0.0/255.0.255.0", "10.0.0.5"}
        << QStringList{"10.0.0.5"} << QStringList{"10.0.0.5"} << QStringList{"10.0.0.6"};
    QTest::addRow("two slashes, zero mask, empty line removed")
        << QStringList{"a/b/c", "10.0.0.0/0.0.0.0", "", "10.0.0.5"} << QStringList{"10.0.0.5"}
        << QStringList{"10.0.0.5"} << QStringList{"10.0.0.4"};
    // Dropping the only entry leaves the same empty list as the first row, so the filter opens to
    // everyone rather than refusing all.
    QTest::addRow("only entry invalid: admits everyone")
        << QStringList{"1.2.3.4/33"} << QStringList{} << QStringList{"10.1.2.3"} << QStringList{};
    QTest::addRow("unresolvable name removed")
        << QStringList{"no-such-host.invalid", "10.0.0.5"} << QStringList{"10.0.0.5"}
        << QStringList{"10.0.0.5"} << QStringList{"10.0.0.7"};
    // Empty text, and a part above 255, are not parseable addresses and are refused rather than
    // matched.
    QTest::addRow("client address that is no address is refused")
        << QStringList{"10.0.0.5"} << QStringList{"10.0.0.5"} << QStringList{}
        << QStringList{"", "10.0.0.256"};
}

void TestHxIPSec::entries()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, admitted);
    QFETCH(QStringList, refused);
    THxIPSec filter;
    filter.AssignList(list);
    // The kept list is compared first, which shows what assignment dropped before any lookup is
    // tried.
    QCOMPARE(filter.AllowedIPList(), kept);
    for (const QString& address : admitted) {
        QVERIFY2(filter.IsAllowed(address), qPrintable(address));
    }
    for (const QString& address : refused) {
        QVERIFY2(!filter.IsAllowed(address), qPrintable(address));
    }
}

void TestHxIPSec::localhostAdmitsTheMachineOnly()
{
    THxIPSec filter;
    filter.AssignList({"LocalHost"});
    QCOMPARE(filter.AllowedIPList(), QStringList{"LocalHost"});
    QVERIFY(filter.IsAllowed("127.0.0.1"));
    for (const QString& own : THxIPSec::LocalAddresses()) {
        QVERIFY2(filter.IsAllowed(own), qPrintable(own));
    }
    QVERIFY(!filter.IsAllowed("127.0.0.2"));
    QVERIFY(!filter.IsAllowed("203.0.113.9"));
}

void TestHxIPSec::masks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("number");
    QTest::addRow("all ones") << "255.255.255.255" << 0xFFFFFFFFu;
    QTest::addRow("class C") << " 255.255.255.0 " << 0xFFFFFF00u;
    QTest::addRow("non-contiguous") << "255.0.255.0" << 0u;
    // A zero result doubles as failure, which is why the zero-mask row in entries expects that
    // entry to be dropped.
    QTest::addRow("zero") << "0.0.0.0" << 0u;
    QTest::addRow("prefix length") << "24" << 0u;
    QTest::addRow("part over 255") << "255.255.256.0" << 0u;
    QTest::addRow("three parts") << "255.255.0" << 0u;
}

void TestHxIPSec::masks()
{
    QFETCH(QString, text);
    QFETCH(uint, number);
    QCOMPARE(THxIPSec::MaskToNumber(text), number);
}

QTEST_GUILESS_MAIN(TestHxIPSec)
#include "tst_hxipsec.moc"
