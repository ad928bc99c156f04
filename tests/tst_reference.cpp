// The shipped reference database, checked as built from the text in
// reference/: against the public list it comes from, and through the
// program's own lookup and search.

#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/FreeButton.h"
#include "reference/ReferenceData.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit6.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

class TestReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyListedCodeExactlyOnce();
    void recordsFollowTheList();
    void statusesComeFromTheDocumentedSetAndFit();
    void descriptionsNameTheirSource();
    void versionHasOneRow();
    void theSameTextGivesTheSameFile();

    void lookupByTyping_data();
    void lookupByTyping();
    void searchFindsTheAcids();
    void codesWithLettersComeBackThroughTheSearch();

private:
    struct SourceRecord
    {
        QString names;
        bool eu = false;
        bool us = false;
    };
    std::map<QString, SourceRecord> m_source;
    QStringList m_sourceOrder;
    std::vector<std::vector<QString>> m_rows; // code, title, status, comments, descr
};

namespace {

std::vector<std::vector<QString>> readAll(const QString &path, const char *sql)
{
    TSqlite3Dataset dataset(nullptr, "check");
    dataset.SetFileName(path);
    dataset.SetSQL(sql);
    dataset.Open();
    std::vector<std::vector<QString>> rows;
    const QStringList columns{"code", "title", "status", "comments", "descr"};
    while (!dataset.EndOfRows()) {
        std::vector<QString> row;
        for (const QString &column : columns)
            row.push_back(dataset.FieldText(column));
        rows.push_back(row);
        dataset.NextRow();
    }
    return rows;
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

void TestReference::initTestCase()
{
    RemoveDatabaseBesideExecutable();
    QVERIFY(QFile::copy(ZOLVIN_SHIPPED_DB, DatabaseBesideExecutable()));
    m_rows = readAll(DatabaseBesideExecutable(), "select * from etable");

    // The public list: code,names,type,status with flags "e" and "u".
    QFile list(ZOLVIN_SOURCE_LIST);
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    static const QRegularExpression record(R"re(^([^,]+),"((?:[^"]|"")*)",("(?:[^"]|"")*"|[^,]*),(.*)$)re");
    for (const QString &line : lines.mid(1)) {
        const QRegularExpressionMatch match = record.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QStringList flags = match.captured(4).split(' ', Qt::SkipEmptyParts);
        m_source[match.captured(1)] = {match.captured(2), flags.contains("e"), flags.contains("u")};
        m_sourceOrder << match.captured(1);
    }
    QCOMPARE(m_sourceOrder.size(), 510);
}

void TestReference::cleanupTestCase()
{
    RemoveDatabaseBesideExecutable();
}

void TestReference::everyListedCodeExactlyOnce()
{
    QStringList codes;
    for (const auto &row : m_rows)
        codes << row[0];
    QCOMPARE(codes, m_sourceOrder);
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
}

void TestReference::recordsFollowTheList()
{
    QFile csv(ZOLVIN_REFERENCE_CSV);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const std::vector<ReferenceEntry> entries = ParseReferenceCsv(QString::fromUtf8(csv.readAll()));
    static const QRegularExpression footnote(R"(\[\d+\])");
    static const QRegularExpression latinOnly("^[\\x20-\\x7e]+$");
    for (const ReferenceEntry &entry : entries) {
        const SourceRecord &source = m_source.at(entry.code);
        QVERIFY2(!entry.title.trimmed().isEmpty(), qPrintable(entry.code));
        QVERIFY2(!footnote.match(entry.title + entry.nameEn).hasMatch(), qPrintable(entry.code));
        // A Russian name, not the English one copied over.
        QVERIFY2(!latinOnly.match(entry.title).hasMatch(), qPrintable(entry.code + " " + entry.title));
        // Approvals are the list's, unless a documented later change says otherwise.
        if (entry.note.isEmpty()) {
            QVERIFY2(entry.eu == source.eu && entry.us == source.us, qPrintable(entry.code));
        }
    }
}

void TestReference::statusesComeFromTheDocumentedSetAndFit()
{
    const QStringList documented = AllStatuses();
    QCOMPARE(documented, QStringList({"ЕС и США", "ЕС", "США", "Не одобрена"}));
    for (const auto &row : m_rows)
        QVERIFY2(documented.contains(row[2]), qPrintable(row[0] + ": " + row[2]));
    // The detail window shows a status in an 87-pixel field, default font.
    const QFontMetrics metrics(QApplication::font());
    for (const QString &status : documented)
        QVERIFY2(metrics.horizontalAdvance(status) <= 87, qPrintable(status));
}

void TestReference::descriptionsNameTheirSource()
{
    for (const auto &row : m_rows) {
        const QString &descr = row[4];
        QVERIFY2(descr.startsWith(row[0] + " — " + row[1] + "."), qPrintable(row[0]));
        QVERIFY2(descr.contains("Источник: список пищевых добавок food-e, версия 1.0.21 (лицензия MIT)"),
                 qPrintable(row[0]));
        QVERIFY2(!row[3].isEmpty(), qPrintable(row[0]));
    }
    const auto e171 = std::find_if(m_rows.begin(), m_rows.end(), [](const auto &row) { return row[0] == "E171"; });
    QVERIFY(e171 != m_rows.end());
    QCOMPARE((*e171)[2], QString("США"));
    QVERIFY((*e171)[4].contains("2022/63"));
}

void TestReference::versionHasOneRow()
{
    TSqlite3Dataset dataset(nullptr, "check");
    dataset.SetFileName(DatabaseBesideExecutable());
    dataset.SetSQL("select count(*) as n, min(version) as v from version");
    dataset.Open();
    QCOMPARE(dataset.FieldText("n"), QString("1"));
    QCOMPARE(dataset.FieldText("v"), QString("2026.12"));
}

void TestReference::theSameTextGivesTheSameFile()
{
    QTemporaryDir temp;
    for (const char *name : {"a.db3", "b.db3"}) {
        QCOMPARE(QProcess::execute(ZOLVIN_MAKE_DB,
                                   {ZOLVIN_REFERENCE_CSV, ZOLVIN_REFERENCE_VERSION, temp.filePath(name)}),
                 0);
    }
    QCOMPARE(digestOf(temp.filePath("a.db3")), digestOf(temp.filePath("b.db3")));
    QCOMPARE(digestOf(temp.filePath("a.db3")), digestOf(ZOLVIN_SHIPPED_DB));
}

void TestReference::lookupByTyping_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("title");
    QTest::newRow("330") << "330" << "Лимонная кислота";
    QTest::newRow("100") << "100" << "Куркумин";
    QTest::newRow("300") << "300" << "Аскорбиновая кислота";
    QTest::newRow("621") << "621" << "Глутамат натрия";
    QTest::newRow("951") << "951" << "Аспартам";
    QTest::newRow("1520") << "1520" << "Пропиленгликоль";
}

void TestReference::lookupByTyping()
{
    QFETCH(QString, digits);
    QFETCH(QString, title);
    MessageBoxRecorder boxes;
    ProgramSession session;
    frmMain->Show();
    QString shown;
    WhenModal(frmData, [&] { shown = frmData->DBText2->Caption(); });
    for (const QChar digit : digits)
        QTest::keyClick(frmMain, digit.toLatin1());
    QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(shown, title);
    QVERIFY(boxes.Requests().empty());

    // Every purely numeric code fits the four digits the keypad takes.
    for (const auto &row : m_rows) {
        const QString rest = row[0].mid(1);
        bool numeric = false;
        rest.toInt(&numeric);
        if (numeric)
            QVERIFY2(DisplayWithDigit(rest.left(rest.size() - 1), rest.back()) == rest, qPrintable(row[0]));
    }
}

void TestReference::searchFindsTheAcids()
{
    MessageBoxRecorder boxes;
    ProgramSession session;
    QStringList titles;
    frmFind->txtFind->setText("кислота");
    frmFind->aOK->Execute();
    for (int row = 0; row < frmFind->StringGrid1->RowCount(); ++row)
        titles << frmFind->StringGrid1->Cells(1, row);
    for (const char *acid : {"Лимонная кислота", "Аскорбиновая кислота", "Сорбиновая кислота", "Уксусная кислота"})
        QVERIFY2(titles.contains(QString::fromUtf8(acid)), acid);
    for (const QString &title : titles)
        QVERIFY2(title.contains("кислот", Qt::CaseInsensitive), qPrintable(title));
    QCOMPARE(frmFind->StatusBar1->PanelText(), QString("Записей: %1").arg(titles.size()));
    QVERIFY(boxes.Requests().empty());
}

void TestReference::codesWithLettersComeBackThroughTheSearch()
{
    MessageBoxRecorder boxes;
    ProgramSession session;
    frmMain->Show();
    WhenModal(frmFind, [] {
        frmFind->txtFind->setText("каротин");
        frmFind->aOK->Execute();
        const int row = [] {
            for (int r = 0; r < frmFind->StringGrid1->RowCount(); ++r)
                if (frmFind->StringGrid1->Cells(0, r) == "E160a")
                    return r;
            return -1;
        }();
        QVERIFY(row >= 0);
        const QRect cell = frmFind->StringGrid1->CellRect(0, row);
        QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QTest::mouseClick(frmMain->FreeButton(13), Qt::LeftButton);
    QCOMPARE(frmMain->txtE->Caption(), QString("160a"));

    QString shown;
    WhenModal(frmData, [&] { shown = frmData->DBText1->Caption(); });
    QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(shown, QString("E160a"));
    QVERIFY(boxes.Requests().empty());
}

QTEST_MAIN(TestReference)
#include "tst_reference.moc"
