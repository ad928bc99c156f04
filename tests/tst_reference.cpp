// The shipped reference database, checked as built from the text in
// reference/: against the public list it comes from, and through the
// program's own lookup and search.

#include "support/TestSupport.h"

#include "data/DBCtrls.h"
#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/FreeButton.h"
#include "reference/ReferenceData.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/SearchWindow.h"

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
    void everyTitleFitsTwoLinesOfTheNameField();
    void correctedNames_data();
    void correctedNames();
    void englishNamesAreWhole();
    void correctedFunctions_data();
    void correctedFunctions();
    void documentedFlags_data();
    void documentedFlags();
    void everyLetteredNumberHasARecord();
    void familiesListTheirMembers();
    void codesAddedFromTheUnionList_data();
    void codesAddedFromTheUnionList();
    void descriptionsNameTheirSource();
    void versionHasOneRow();
    void theSameTextGivesTheSameFile();
    void malformedTextStopsTheBuild();
    void shipsInRollbackJournalMode();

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
    const std::vector<QString> &row(const QString &code) const;

    std::map<QString, SourceRecord> m_source;
    QStringList m_sourceOrder;
    std::vector<ReferenceEntry> m_entries;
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

QString readText(const char *path)
{
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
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
    m_entries = ParseReferenceCsv(readText(ZOLVIN_REFERENCE_CSV));
}

const std::vector<QString> &TestReference::row(const QString &code) const
{
    static const std::vector<QString> none(5);
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r[0] == code; });
    return found == m_rows.end() ? none : *found;
}

void TestReference::cleanupTestCase()
{
    RemoveDatabaseBesideExecutable();
}

void TestReference::everyListedCodeExactlyOnce()
{
    // The list's codes in the list's order; between them only our family
    // records and the codes taken from the Union list.
    QStringList fromList;
    QStringList codes;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const QString &code = m_rows[i][0];
        codes << code;
        QCOMPARE(m_entries[i].code, code);
        if (m_entries[i].IsFamily() || !m_entries[i].addedBy.isEmpty())
            QVERIFY2(!m_source.count(code), qPrintable(code));
        else
            fromList << code;
    }
    QCOMPARE(fromList, m_sourceOrder);
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
}

void TestReference::recordsFollowTheList()
{
    static const QRegularExpression footnote(R"(\[\d+\])");
    static const QRegularExpression latinOnly("^[\\x20-\\x7e]+$");
    for (const ReferenceEntry &entry : m_entries) {
        QVERIFY2(!entry.title.trimmed().isEmpty(), qPrintable(entry.code));
        QVERIFY2(!footnote.match(entry.title + entry.nameEn).hasMatch(), qPrintable(entry.code));
        // A Russian name, not the English one copied over.
        QVERIFY2(!latinOnly.match(entry.title).hasMatch(), qPrintable(entry.code + " " + entry.title));
        // Notes go on a sentence after its colon or dash, so they begin in lower case.
        for (const QString &note : {entry.euNote, entry.usNote, entry.functionNote, entry.remark})
            QVERIFY2(note.isEmpty() || note.front().isLower(), qPrintable(entry.code + " " + note));
        if (!m_source.count(entry.code))
            continue;
        // A flag is the list's unless a note documents why it is not.
        const SourceRecord &source = m_source.at(entry.code);
        QVERIFY2(entry.eu == source.eu || !entry.euNote.isEmpty(), qPrintable(entry.code));
        QVERIFY2(entry.us == source.us || !entry.usNote.isEmpty(), qPrintable(entry.code));
    }
}

void TestReference::statusesComeFromTheDocumentedSetAndFit()
{
    const QStringList documented = AllStatuses();
    QCOMPARE(documented, QStringList({"ЕС и США", "ЕС", "США", "Нет данных", "Разные"}));
    for (const auto &row : m_rows)
        QVERIFY2(documented.contains(row[2]), qPrintable(row[0] + ": " + row[2]));
    // The detail window shows a status in an 87-pixel field, default font.
    const QFontMetrics metrics(QApplication::font());
    for (const QString &status : documented)
        QVERIFY2(metrics.horizontalAdvance(status) <= 87, qPrintable(status));
}

void TestReference::everyTitleFitsTwoLinesOfTheNameField()
{
    // The detail window wraps the name in 231 visible pixels and has room
    // for two lines of the default font; a third line is cut off.
    constexpr int VisibleWidth = 231;
    const QFontMetrics metrics(QApplication::font());
    QStringList tooLong;
    for (const auto &row : m_rows) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, VisibleWidth, 1000), Qt::TextWordWrap, row[1]);
        if (needed.height() > 2 * metrics.lineSpacing() || needed.width() > VisibleWidth)
            tooLong << row[0] + " " + row[1];
    }
    QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join("; ")));
}

void TestReference::correctedNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("remark"); // how the record's correction begins, if it has one
    // The list's English names are copying errors here; the records say so.
    QTest::newRow("E317") << "E317" << "Изоаскорбат калия" << "Potassium isoascorbate (potassium erythorbate)"
                          << "Исправление: в исходном списке английское название ошибочно — «Erythorbin acid»";
    QTest::newRow("E318") << "E318" << "Изоаскорбат кальция" << "Calcium isoascorbate (calcium erythorbate)"
                          << "Исправление: в исходном списке английское название ошибочно — «Sodium erythorbin»";
    QTest::newRow("E907") << "E907" << "Гидрированный поли-1-децен" << "Hydrogenated poly-1-decene"
                          << "Исправление: в исходном списке под этим номером — «Crystalline wax»";
    // Established Russian names of the Eurasian regulation.
    QTest::newRow("E133") << "E133" << "Синий блестящий FCF" << "Brilliant Blue FCF (FD&C Blue 1)" << "";
    QTest::newRow("E151") << "E151" << "Чёрный блестящий BN" << "Black PN, Brilliant Black BN" << "";
    QTest::newRow("E960") << "E960" << "Гликозиды стевиола" << "Steviol glycosides" << "";
    QTest::newRow("E540") << "E540" << "Дифосфат кальция" << "Dicalcium diphosphate (acidity regulator)" << "";
    QTest::newRow("E304") << "E304" << "Эфиры аскорбиновой и жирных кислот; аскорбилпальмитат"
                          << "Fatty acid esters of ascorbic acid (Ascorbyl palmitate)" << "";
    QTest::newRow("E478") << "E478" << "Лактилированные эфиры жирных кислот, глицерина и пропандиола"
                          << "Lactylated fatty acid esters of glycerol and propane-1,2-diol" << "";
    // Shortened to two lines; a name that begins with a digit goes on in lower case.
    QTest::newRow("E1420") << "E1420" << "Ацетилированный крахмал"
                           << "Starch acetate esterified with acetic anhydride (stabiliser)" << "";
    QTest::newRow("E370") << "E370" << "1,4-гептонолактон" << "1,4-Heptonolactone" << "";
}

void TestReference::correctedNames()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, english);
    QFETCH(QString, remark);
    const std::vector<QString> &shown = row(code);
    QCOMPARE(shown[1], title);
    const QStringList lines = shown[4].split('\n');
    QVERIFY2(lines.contains("Английское название: " + english + "."), qPrintable(shown[4]));
    QCOMPARE(lines.filter(QRegularExpression("^Исправление: ")).size(), remark.isEmpty() ? 0 : 1);
    if (!remark.isEmpty())
        QVERIFY2(!lines.filter(QRegularExpression("^" + QRegularExpression::escape(remark))).isEmpty(),
                 qPrintable(shown[4]));
}

void TestReference::englishNamesAreWhole()
{
    // What the list's copying left broken: a numbered item with nothing
    // after it, a locant cut at its comma, a bracket never closed.
    static const QRegularExpression emptyItem(R"(\((i|ii|iii|iv|v|vi|vii)\)\s*(,|$))");
    static const QRegularExpression cutLocant(R"(-\d+$|\d, \d)");
    for (const ReferenceEntry &entry : m_entries) {
        QVERIFY2(!emptyItem.match(entry.nameEn).hasMatch(), qPrintable(entry.code + " " + entry.nameEn));
        QVERIFY2(!cutLocant.match(entry.nameEn).hasMatch(), qPrintable(entry.code + " " + entry.nameEn));
        QVERIFY2(entry.nameEn.count('(') == entry.nameEn.count(')'), qPrintable(entry.code + " " + entry.nameEn));
    }
}

void TestReference::correctedFunctions_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<QString>("listed"); // the list's function as the correction quotes it; empty: none given
    QTest::newRow("E339, not an antioxidant")
        << "E339" << "Регулятор кислотности, эмульгирующая соль, стабилизатор, комплексообразователь" << "антиокислитель";
    QTest::newRow("E270, not an antioxidant") << "E270" << "Регулятор кислотности, консервант" << "антиокислитель";
    QTest::newRow("E422, not a sweetener") << "E422" << "Влагоудерживающий агент, загуститель" << "подсластитель";
    QTest::newRow("E962, a sweetener") << "E962" << "Подсластитель" << "стабилизатор";
    QTest::newRow("E1100, an enzyme for flour") << "E1100" << "Улучшитель муки и хлеба"
                                                 << "стабилизатор, усилитель вкуса и аромата";
    QTest::newRow("E400, the main function first") << "E400"
                                                   << "Загуститель, стабилизатор, гелеобразователь, эмульгатор"
                                                   << "эмульгатор";
    QTest::newRow("E579, keeps olives black") << "E579" << "Фиксатор окраски" << "краситель";
    QTest::newRow("E392, none given") << "E392" << "Антиокислитель" << "";
}

void TestReference::correctedFunctions()
{
    QFETCH(QString, code);
    QFETCH(QString, comments);
    QFETCH(QString, listed);
    const std::vector<QString> &shown = row(code);
    QCOMPARE(shown[3], comments);
    const QString correction = listed.isEmpty() ? "Назначение исправлено: в исходном списке не указано; "
                                                : "Назначение исправлено: в исходном списке — «" + listed + "»; ";
    QVERIFY2(shown[4].contains("\n" + correction + "указан"), qPrintable(shown[4]));
    QVERIFY2(shown[4].contains("ТР ТС 029/2012"), qPrintable(shown[4]));
}

void TestReference::documentedFlags_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("eu"); // how each approval sentence begins after its colon
    QTest::addColumn<QString>("us");
    const QString unmarked = "в списке не отмечено.";
    const QString onUnionList = "есть — в исходном списке не отмечено; входит в перечень пищевых добавок ЕС "
                                "(Регламент (ЕС) № 1333/2008, приложение II).";
    const QString offUnionList = "нет — в исходном списке отмечено, но в действующем перечне пищевых добавок ЕС "
                                 "(Регламент (ЕС) № 1333/2008, приложение II) её нет.";

    QTest::newRow("E203, gone from the EU; the US unknown")
        << "E203" << "Нет данных"
        << "нет — с 2018 года не разрешён в ЕС как пищевая добавка (Регламент (ЕС) 2018/98)." << unmarked;
    QTest::newRow("E171, gone from the EU in 2022")
        << "E171" << "США" << "нет — с 7 августа 2022 года не разрешён в ЕС как пищевая добавка (Регламент (ЕС) 2022/63)."
        << "есть.";
    QTest::newRow("E127, US revocation not yet in force")
        << "E127" << "ЕС и США" << "есть."
        << "есть — разрешение отозвано FDA 15 января 2025 года (изменение 21 CFR 74.303); "
           "в пищевых продуктах допускается до 15 января 2027 года.";
    QTest::newRow("E443, revoked in the US")
        << "E443" << "Нет данных" << unmarked
        << "нет — с 2 августа 2024 года не разрешено в США (окончательное правило FDA об отмене 21 CFR 180.30).";
    QTest::newRow("E311, taken off the EU list")
        << "E311" << "Нет данных"
        << "нет — исключён из перечня пищевых добавок, разрешённых в ЕС (Регламент (ЕС) 2018/1481)." << unmarked;

    // Flags the list has wrong.
    QTest::newRow("E150d") << "E150d" << "ЕС и США" << onUnionList << "есть.";
    QTest::newRow("E444") << "E444" << "ЕС" << onUnionList << unmarked;
    QTest::newRow("E1105") << "E1105" << "ЕС" << onUnionList << unmarked;
    QTest::newRow("E907") << "E907" << "ЕС" << onUnionList << unmarked;
    for (const char *code : {"E154", "E230", "E231", "E232"})
        QTest::newRow(code) << code << "Нет данных" << offUnionList << unmarked;
    QTest::newRow("E160f") << "E160f" << "Нет данных" << offUnionList << unmarked;
    QTest::newRow("E121, orange skins only")
        << "E121" << "США" << unmarked
        << "есть — в исходном списке не отмечено; разрешён только для окрашивания кожуры апельсинов, "
           "не предназначенных для переработки (21 CFR 74.302).";
    QTest::newRow("E160a") << "E160a" << "ЕС и США" << "есть."
                           << "есть — в исходном списке не отмечено; бета-каротин разрешён как краситель (21 CFR 73.95).";
    QTest::newRow("E163") << "E163" << "ЕС и США" << "есть."
                          << "есть — в исходном списке не отмечено; антоцианы разрешены как красители в составе "
                             "экстракта кожицы винограда (21 CFR 73.170) и фруктовых и овощных соков "
                             "(21 CFR 73.250, 21 CFR 73.260).";
    QTest::newRow("E170") << "E170" << "ЕС и США" << "есть."
                          << "есть — в исходном списке не отмечено; карбонат кальция разрешён как краситель (21 CFR 73.70).";
}

void TestReference::documentedFlags()
{
    QFETCH(QString, code);
    QFETCH(QString, status);
    QFETCH(QString, eu);
    QFETCH(QString, us);
    const std::vector<QString> &shown = row(code);
    QCOMPARE(shown[2], status);
    const QStringList lines = shown[4].split('\n');
    QVERIFY2(lines.contains("Одобрение в Европейском союзе: " + eu), qPrintable(shown[4]));
    QVERIFY2(lines.contains("Одобрение в США: " + us), qPrintable(shown[4]));
}

void TestReference::everyLetteredNumberHasARecord()
{
    // The keypad types digits only: 150 must open something, not an empty window.
    static const QRegularExpression lettered("^(E\\d+)[a-z]+$");
    for (const auto &shown : m_rows) {
        const QRegularExpressionMatch match = lettered.match(shown[0]);
        if (match.hasMatch())
            QVERIFY2(!row(match.captured(1))[0].isEmpty(), qPrintable(shown[0]));
    }
}

void TestReference::familiesListTheirMembers()
{
    static const QRegularExpression searchWord("«([^»]+)»");
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ReferenceEntry &family = m_entries[i];
        const std::vector<QString> &shown = m_rows[i];
        if (!family.IsFamily())
            continue;
        // Every lettered code of the number is a member, and every member a record.
        QStringList lettered;
        for (const auto &other : m_rows) {
            if (QRegularExpression("^" + family.code + "[a-z]+$").match(other[0]).hasMatch())
                lettered << other[0];
        }
        QCOMPARE(family.members, lettered);

        const QStringList lines = shown[4].split('\n');
        QStringList statuses;
        QStringList titles;
        for (const QString &member : family.members) {
            const std::vector<QString> &memberRow = row(member);
            QVERIFY2(shown[3].contains(member), qPrintable(shown[3]));
            const QString listed = member + " — " + memberRow[1] + ": статус «" + memberRow[2] + "».";
            QVERIFY2(lines.contains(listed), qPrintable(family.code + " lacks: " + listed));
            statuses << memberRow[2];
            titles << memberRow[1];
        }
        QCOMPARE(shown[2], statuses.count(statuses.front()) == statuses.size() ? statuses.front() : QString("Разные"));

        // The words it tells the user to search for each find a member.
        const QStringList hints = lines.filter("нажмите «Поиск» и наберите");
        QCOMPARE(hints.size(), 1);
        auto words = searchWord.globalMatch(hints.front().section("наберите", 1));
        QVERIFY(words.hasNext());
        while (words.hasNext()) {
            const QString word = words.next().captured(1);
            QVERIFY2(!titles.filter(word, Qt::CaseInsensitive).isEmpty(), qPrintable(family.code + " " + word));
        }
    }
}

void TestReference::codesAddedFromTheUnionList_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<QString>("regulation");
    const QString list = "Регламент (ЕС) № 1333/2008, приложение II";
    QTest::newRow("E243") << "E243" << "Этиллауроиларгинат" << "Консервант"
                          << list + ", в редакции Регламента (ЕС) № 506/2013";
    QTest::newRow("E423") << "E423" << "Гуммиарабик, модифицированный октенилянтарной кислотой" << "Эмульгатор" << list;
    QTest::newRow("E499") << "E499" << "Фитостерины с высоким содержанием стигмастерина" << "Стабилизатор" << list;
    QTest::newRow("E960a") << "E960a" << "Гликозиды стевиола из стевии" << "Подсластитель" << list;
    QTest::newRow("E960c") << "E960c" << "Гликозиды стевиола, полученные ферментативно" << "Подсластитель" << list;
    QTest::newRow("E964") << "E964" << "Сироп полиглицита" << "Подсластитель" << list;
    QTest::newRow("E969") << "E969" << "Адвантам" << "Подсластитель" << list + ", в редакции Регламента (ЕС) № 497/2014";
    QTest::newRow("E1205") << "E1205" << "Основный сополимер метакрилата" << "Глазирователь" << list;
    QTest::newRow("E1206") << "E1206" << "Нейтральный сополимер метакрилата" << "Глазирователь" << list;
    QTest::newRow("E1207") << "E1207" << "Анионный сополимер метакрилата" << "Глазирователь" << list;
    QTest::newRow("E1208") << "E1208" << "Сополимер поливинилпирролидона и винилацетата" << "Глазирователь" << list;
    QTest::newRow("E1209") << "E1209" << "Сополимер поливинилового спирта и полиэтиленгликоля" << "Глазирователь" << list;
}

void TestReference::codesAddedFromTheUnionList()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, comments);
    QFETCH(QString, regulation);
    QVERIFY(!m_source.count(code));
    const std::vector<QString> &shown = row(code);
    QCOMPARE(shown[1], title);
    QCOMPARE(shown[2], QString("ЕС"));
    QCOMPARE(shown[3], comments);
    const QStringList lines = shown[4].split('\n');
    QVERIFY2(lines.contains("Запись добавлена по перечню пищевых добавок ЕС, в исходном списке её нет (" + regulation + ")."),
             qPrintable(shown[4]));
    QVERIFY2(lines.contains("Одобрение в США: не указано."), qPrintable(shown[4]));
    QVERIFY2(!lines.filter(QRegularExpression("^Где встречается: ")).isEmpty(), qPrintable(shown[4]));
}

void TestReference::descriptionsNameTheirSource()
{
    const QString version = readAll(DatabaseBesideExecutable(), "select version as code, '' as title, '' as status, "
                                                                 "'' as comments, '' as descr from version")[0][0];
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const std::vector<QString> &row = m_rows[i];
        const QString &descr = row[4];
        QVERIFY2(descr.startsWith(row[0] + " — " + row[1] + "."), qPrintable(row[0]));
        const QString source = m_entries[i].addedBy.isEmpty()
                                   ? "Источник: список пищевых добавок food-e, версия 1.0.21 (лицензия MIT)"
                                   : "Источник: перечень пищевых добавок ЕС";
        QVERIFY2(descr.section('\n', -1).startsWith(source), qPrintable(row[0]));
        QVERIFY2(descr.section('\n', -1).contains("данные версии " + version + " ("), qPrintable(row[0]));
        QVERIFY2(!row[3].isEmpty(), qPrintable(row[0]));
    }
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
        QCOMPARE(QProcess::execute(ZOLVIN_MAKE_DB, {ZOLVIN_REFERENCE_CSV, ZOLVIN_REFERENCE_DESCRIPTIONS,
                                                    ZOLVIN_REFERENCE_VERSION, temp.filePath(name)}),
                 0);
    }
    QCOMPARE(digestOf(temp.filePath("a.db3")), digestOf(temp.filePath("b.db3")));
    QCOMPARE(digestOf(temp.filePath("a.db3")), digestOf(ZOLVIN_SHIPPED_DB));
}

void TestReference::malformedTextStopsTheBuild()
{
    QTemporaryDir temp;
    QFile texts(temp.filePath("descriptions.md"));
    QVERIFY(texts.open(QIODevice::WriteOnly));
    texts.write("## E100\nКуркумин.\n\n## E9999\nНет такой записи.\n");
    texts.close();
    const QString out = temp.filePath("e.db3");
    QProcess makeDb;
    makeDb.start(ZOLVIN_MAKE_DB, {ZOLVIN_REFERENCE_CSV, texts.fileName(), ZOLVIN_REFERENCE_VERSION, out});
    QVERIFY(makeDb.waitForFinished());
    QCOMPARE(makeDb.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(makeDb.readAllStandardError()),
             QString("make_db: descriptions.md: line 4: «E9999» is not a code of etable.csv\n"));
    QVERIFY(!QFile::exists(out));
}

void TestReference::shipsInRollbackJournalMode()
{
    // In WAL mode the program could read it only without its locks
    // (immutable); in rollback-journal mode it reads with them.
    QFile shipped(ZOLVIN_SHIPPED_DB);
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray header = shipped.read(100);
    QVERIFY(header.startsWith(QByteArrayLiteral("SQLite format 3\0")));
    // The file format's write and read versions: 1 for rollback journal, 2 for WAL.
    QCOMPARE(int(header[18]), 1);
    QCOMPARE(int(header[19]), 1);
    for (const char *beside : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFileInfo::exists(ZOLVIN_SHIPPED_DB + QString(beside)), beside);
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
    QTest::newRow("150, a family") << "150" << "Сахарные колеры (E150a–E150d)";
    QTest::newRow("472, a family") << "472" << "Эфиры моно- и диглицеридов жирных кислот (E472a–E472g)";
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
