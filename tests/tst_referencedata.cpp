// The reference pipeline on small texts written here: the CSV and
// descriptions.md parsers, which must stop a malformed file at its line, and
// the assembly of each row's status, comments and description, and the
// status data that say what each jurisdiction decided.

#include "reference/ReferenceData.h"

#include <QRegularExpression>
#include <QtTest>

#include <stdexcept>

using DescriptionTexts = std::map<QString, QStringList>;
// Runs the reference pipeline through Qt Test data-driven slots: each `_data` slot fills a table,
// and its partner slot fetches one row at a time to check ParseDescriptions, ParseReferenceCsv,
// ReadStatuses, AssembleEtable, StatusOf, AllStatuses or DataDate. Helpers in the anonymous
// namespace build ReferenceEntry records with a fixed title, English name, function and three
// rulings, so the expected description lines can be written out exactly. A parser failure must be
// a std::runtime_error, and only the start of its message is fixed, usually the line number and
// cause. ReadStatuses is always called on the entries ParseReferenceCsv just returned, because it
// checks its rows against that list's order. The metatype declarations let ReferenceEntry, the
// description map and Decision travel through QTest columns.
Q_DECLARE_METATYPE(ReferenceEntry)
Q_DECLARE_METATYPE(DescriptionTexts)
Q_DECLARE_METATYPE(Decision)

class TestReferenceData : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsAreReadByCode_data();
    void descriptionsAreReadByCode();
    void malformedDescriptionsNameTheLine_data();
    void malformedDescriptionsNameTheLine();
    void malformedCsvNamesTheLine_data();
    void malformedCsvNamesTheLine();
    void statusesAreReadInTheListsOrder();
    void malformedStatusesNameTheLine_data();
    void malformedStatusesNameTheLine();

    // The slots from here on test how rows are assembled (badges, description lines, families and
    // the data date) rather than how text is parsed.
    void recordWithoutTextStillBuilds();
    void textStandsBetweenTheHeadingAndTheData();
    void badgeSaysWherePermitted_data();
    void badgeSaysWherePermitted();
    void everyBadgeIsDocumented();
    void rulingLines_data();
    void rulingLines();
    void familyTakesItsStatusFromItsMembers_data();
    void familyTakesItsStatusFromItsMembers();
    void dataDateComesFromTheVersion_data();
    void dataDateComesFromTheVersion();
};

namespace {

// This is the column order the CSV parser requires, and the flag-header row below shows that any
// other header is refused. With eight columns, a data row needs seven commas.
const QString CsvHeader = QStringLiteral("code,title,name_en,comments,function_note,added_by,members,remark\n");
// Seven columns: the code, then a decision and a reference for each jurisdiction in the order ru,
// eu, us, the same order the rulings are indexed by.
const QString StatusHeader = QStringLiteral("code,ru,ru_ref,eu,eu_ref,us,us_ref\n");

// These short aliases let the test tables read as rows of Yes, No and Unchecked.
constexpr Decision Yes = Decision::Permitted;
constexpr Decision No = Decision::NotPermitted;
constexpr Decision Unchecked = Decision::Unchecked;

// These are the references entry() attaches to the Russian, Union and United States rulings;
// rulingLines expects them back unchanged after each jurisdiction's label.
const QString RuList = QStringLiteral("ТР ТС 029/2012, прил. 2");
const QString EuList = QStringLiteral("Регламент (ЕС) № 1333/2008, прил. II");
const QString UsSection = QStringLiteral("21 CFR 184.1033");

// An unchecked ruling gets an empty reference whatever is passed in, matching ReadStatuses, which
// refuses an unchecked status that has a reference.
Ruling ruling(Decision decision, const QString &reference)
{
    return {decision, decision == Decision::Unchecked ? QString() : reference};
}

// Derives the title and English name from the code: E100 gives «Название E100» and «Name E100».
// The defaults permit the record in Russia and the Union and leave the United States unchecked.
ReferenceEntry entry(const QString &code, Decision ru = Yes, Decision eu = Yes, Decision us = Unchecked)
{
    ReferenceEntry e;
    e.code = code;
    e.title = QStringLiteral("Название ") + code;
    e.nameEn = QStringLiteral("Name ") + code;
    e.function = QStringLiteral("Консервант");
    // The initializer order (Russia, Union, States) is the index order the tests use through
    // rulings[Russia], rulings[Union] and rulings[States].
    e.rulings = {ruling(ru, RuList), ruling(eu, EuList), ruling(us, UsSection)};
    return e;
}

// Three records as the list orders them: E100, E150 (a family) and its E150a.
std::vector<ReferenceEntry> smallList()
{
    // The family sits between E100 and its member, which is the order ParseDescriptions checks
    // headings against; its member list is what makes E150 a family.
    ReferenceEntry family = entry(QStringLiteral("E150"));
    family.members = QStringList{QStringLiteral("E150a")};
    return {entry(QStringLiteral("E100")), family, entry(QStringLiteral("E150a"))};
}

// Assembles a one-record table and returns its single row. The description map holds the code even
// when text is empty, and the default version sets the date that closes the description.
EtableRow onlyRow(const ReferenceEntry &e, const QStringList &text = {},
                  const QString &version = QStringLiteral("2026.12"))
{
    return AssembleEtable({e}, {{e.code, text}}, version).front();
}

// Splits on '\n' only, so each empty line in a description becomes an empty element and blank
// separators can be compared by position.
QStringList lines(const QString &text)
{
    return text.split(u'\n');
}

} // namespace

// These rows show what the parser tolerates: CRLF line ends, no final newline, blank lines around
// records and after a heading, and a 500-character paragraph, the longest accepted (501 fails
// below).
void TestReferenceData::descriptionsAreReadByCode_data()
{
    using Texts = DescriptionTexts;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("expected");
    QTest::newRow("two records")
        << "## E100\nПервый абзац.\n\nГде встречается: горчица.\n\n## E150a\nОдин абзац.\n"
        << Texts{{"E100", {"Первый абзац.", "Где встречается: горчица."}}, {"E150a", {"Один абзац."}}};
    QTest::newRow("windows line ends, no final newline")
        << "## E100\r\nАбзац.\r\n\r\nЕщё абзац." << Texts{{"E100", {"Абзац.", "Ещё абзац."}}};
    QTest::newRow("empty line after the code line")
        << "## E150\n\nАбзац о группе.\n" << Texts{{"E150", {"Абзац о группе."}}};
    QTest::newRow("empty lines before a record and at the end")
        << "\n\n## E100\nАбзац.\n\n\n\n## E150\nДругой.\n\n\n" << Texts{{"E100", {"Абзац."}}, {"E150", {"Другой."}}};
    // An empty text gives an empty map rather than an error; recordWithoutTextStillBuilds relies
    // on this.
    QTest::newRow("no records at all") << "" << Texts{};
    QTest::newRow("a paragraph of exactly 500 characters")
        << "## E100\n" + QString(500, u'я') << Texts{{"E100", {QString(500, u'я')}}};
}

void TestReferenceData::descriptionsAreReadByCode()
{
    using Texts = DescriptionTexts;
    QFETCH(QString, text);
    QFETCH(Texts, expected);
    // Headings are checked against smallList, so only E100, E150 and E150a can head a record, and
    // only in that order.
    QCOMPARE(ParseDescriptions(text, smallList()), expected);
}

void TestReferenceData::malformedDescriptionsNameTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("text before the first record") << "Вступление.\n## E100\nАбзац.\n" << "line 1: text before";
    QTest::newRow("unknown code") << "## E100\nАбзац.\n\n## E999\nАбзац.\n" << "line 4: «E999» is not a code";
    QTest::newRow("more than the code on its line") << "## E100 Куркумин\nАбзац.\n" << "line 1: «E100 Куркумин»";
    QTest::newRow("lower-case code") << "## e100\nАбзац.\n" << "line 1: «e100» is not a code";
    QTest::newRow("the same code twice")
        << "## E100\nАбзац.\n\n## E150\nАбзац.\n\n## E100\nАбзац.\n" << "line 7: E100 again (first at line 1)";
    QTest::newRow("out of the list's order") << "## E150a\nАбзац.\n\n## E150\nАбзац.\n" << "line 4: E150 is out of the order";
    QTest::newRow("a paragraph broken over two lines")
        << "## E100\nПервая половина\nвторая половина.\n" << "line 3: a paragraph is one line";
    QTest::newRow("two empty lines between paragraphs")
        << "## E100\nАбзац.\n\n\nАбзац.\n" << "line 5: paragraphs are separated by exactly one empty line";
    QTest::newRow("a heading inside a record") << "## E100\n### Где встречается\nАбзац.\n" << "line 2: Markdown";
    QTest::newRow("a list item") << "## E100\nАбзац.\n\n- горчица\n" << "line 4: Markdown";
    // A heading followed by a blank line and then another heading is reported at its own line, not
    // at the next heading.
    QTest::newRow("a code line without text") << "## E100\n\n## E150\nАбзац.\n" << "line 1: E100 has no text";
    QTest::newRow("the last record without text") << "## E100\nАбзац.\n\n## E150\n" << "line 4: E150 has no text";
    QTest::newRow("a paragraph of 501 characters")
        << "## E100\n" + QString(501, u'я') + "\n" << "line 2: a paragraph of more than 500 characters";
}

void TestReferenceData::malformedDescriptionsNameTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // A normal return reaches QFAIL; only std::runtime_error is caught here.
    try {
        ParseDescriptions(text, smallList());
        QFAIL("the text was accepted");
    } catch (const std::runtime_error &error) {
        // The check uses startsWith rather than equality, so the wording after the prefix is free.
        // error.what() is the failure text, so a wrong message appears in the test log.
        QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
    }
}

void TestReferenceData::malformedCsvNamesTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString e100 = QStringLiteral("E100,Куркумин,Curcumin,Краситель,,,,\n");
    QTest::newRow("a field missing") << CsvHeader + e100 + "E101,Рибофлавин,Riboflavin,Краситель,,,\n"
                                     << "line 3: expected 8 fields";
    QTest::newRow("a family member that is not in the list")
        << CsvHeader + e100 + "E150,Колеры,,Краситель,,,E150a E150b,\nE150a,Колер I,Caramel,Краситель,,,,\n"
        << "line 3: E150b is not a record of the list";
    QTest::newRow("a member of another number")
        << CsvHeader + "E150,Колеры,,Краситель,,,E1500a,\nE1500a,Другое,Other,Краситель,,,,\n"
        << "line 2: E1500a is not a lettered code of E150";
    // The flags of the source list no longer decide anything.
    QTest::newRow("the header with flags")
        << "code,title,name_en,comments,eu,us,eu_note,us_note,function_note,added_by,members,remark\n"
               "E100,Куркумин,Curcumin,Краситель,1,1,,,,,,\n"
        << "the header must be";
}

void TestReferenceData::malformedCsvNamesTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        // Unlike ReadStatuses, ParseReferenceCsv takes no list; it builds the entries itself from
        // the text.
        ParseReferenceCsv(text);
        QFAIL("the text was accepted");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
    }
}

namespace {

// A small list: E100, a family E150 of E150a and E150b, and E200.
const QString SmallCsv = CsvHeader + "E100,Куркумин,Curcumin,Краситель,,,,\n"
                         + "E150,Колеры,,Краситель,,,E150a E150b,\n" + "E150a,Колер I,Caramel I,Краситель,,,,\n"
                         + "E150b,Колер II,Caramel II,Краситель,,,,\n" + "E200,Сорбиновая кислота,Sorbic acid,Консервант,,,,\n";
const QString SmallStatuses = StatusHeader + "E100,permitted,\"ТР ТС 029/2012, прил. 2\",unchecked,,unchecked,\n"
                              + "E150a,unchecked,,not_permitted,нет в перечне,unchecked,\n"
                              + "E150b,unchecked,,unchecked,,permitted,21 CFR 73.85\n"
                              + "E200,unchecked,,unchecked,,unchecked,\n";

} // namespace

void TestReferenceData::statusesAreReadInTheListsOrder()
{
    // Entries keep CSV order: 0 is E100, 1 is the family E150, 2 is E150a, 3 is E150b and 4 is
    // E200.
    std::vector<ReferenceEntry> entries = ParseReferenceCsv(SmallCsv);
    ReadStatuses(SmallStatuses, entries);
    QCOMPARE(entries[0].rulings[Russia].decision, Decision::Permitted);
    QCOMPARE(entries[0].rulings[Russia].reference, QString("ТР ТС 029/2012, прил. 2"));
    QCOMPARE(entries[0].rulings[Union].decision, Decision::Unchecked);
    for (const Ruling &r : entries[1].rulings) // the family has no row of its own
        QCOMPARE(r.decision, Decision::Unchecked);
    QCOMPARE(entries[2].rulings[Union].decision, Decision::NotPermitted);
    QCOMPARE(entries[2].rulings[Union].reference, QString("нет в перечне"));
    QCOMPARE(entries[3].rulings[States].reference, QString("21 CFR 73.85"));
    QCOMPARE(entries[4].rulings[States].decision, Decision::Unchecked);
}

void TestReferenceData::malformedStatusesNameTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // SkipEmptyParts drops the empty piece after the final newline, so rows[0] is the header and
    // rows[k-1] is file line k.
    const QStringList rows = SmallStatuses.split('\n', Qt::SkipEmptyParts);
    // Replaces file line `line`, counted from 1, and rejoins with a trailing newline, so the text
    // differs from SmallStatuses only on that line.
    const auto with = [&](int line, const QString &replacement) {
        QStringList changed = rows;
        changed[line - 1] = replacement;
        return changed.join('\n') + '\n';
    };
    QTest::newRow("a decision out of the vocabulary")
        << with(3, "E150a,unchecked,,banned,нет в перечне,unchecked,") << "line 3: a decision is permitted";
    QTest::newRow("a decision without its act")
        << with(2, "E100,permitted,,unchecked,,unchecked,") << "line 2: a decision needs its act and part";
    QTest::newRow("unchecked with a reference")
        << with(5, "E200,unchecked,,unchecked,,unchecked,21 CFR 172.1") << "line 5: an unchecked status has no reference";
    QTest::newRow("a row for the family")
        << with(3, "E150,unchecked,,unchecked,,unchecked,") << "line 3: «E150» where the list has E150a";
    QTest::newRow("rows out of order")
        << StatusHeader + rows[2] + '\n' + rows[1] + '\n' + rows[3] + '\n' + rows[4] + '\n'
        << "line 2: «E150a» where the list has E100";
    QTest::newRow("the last record missing") << rows.mid(0, 4).join('\n') + '\n' << "line 5: E200 has no status";
    QTest::newRow("a row the list lacks")
        << SmallStatuses + "E999,unchecked,,unchecked,,unchecked,\n" << "line 6: «E999» is not a record";
    QTest::newRow("a field missing") << with(4, "E150b,unchecked,,unchecked,,permitted") << "line 4: expected 7 fields";
    // mid(1) drops the header, and the rows are joined without a final newline.
    QTest::newRow("no header") << rows.mid(1).join('\n') << "the header must be";
}

void TestReferenceData::malformedStatusesNameTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Each row gets a fresh list, because ReadStatuses writes into the entries it is given.
    std::vector<ReferenceEntry> entries = ParseReferenceCsv(SmallCsv);
    try {
        ReadStatuses(text, entries);
        QFAIL("the text was accepted");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
    }
}

void TestReferenceData::recordWithoutTextStillBuilds()
{
    std::vector<ReferenceEntry> entries =
        ParseReferenceCsv(CsvHeader + "E100,Куркумин,Curcumin (from turmeric),Краситель (жёлто-оранжевый),,,,\n");
    ReadStatuses(StatusHeader + "E100,permitted,\"ТР ТС 029/2012, прил. 2\",permitted,"
                                "\"Регламент (ЕС) № 1333/2008, прил. II\",unchecked,\n",
                 entries);
    // An empty description text gives no paragraphs, yet the row still gets its heading, data
    // lines and source line.
    const std::vector<EtableRow> rows = AssembleEtable(entries, ParseDescriptions("", entries), "2026.12");
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].code, QString("E100"));
    QCOMPARE(rows[0].title, QString("Куркумин"));
    // The badge names only jurisdictions with a permitted decision, so the unchecked United States
    // is left out.
    QCOMPARE(rows[0].status, QString("РФ, ЕС"));
    // comments copies the CSV field as written, while the «Назначение» line in the description
    // lowercases its first letter.
    QCOMPARE(rows[0].comments, QString("Краситель (жёлто-оранжевый)"));
    QCOMPARE(lines(rows[0].descr), QStringList({
        "E100 — Куркумин.",
        "",
        "Английское название: Curcumin (from turmeric).",
        "Назначение: краситель (жёлто-оранжевый).",
        "Россия (ЕАЭС): разрешена — ТР ТС 029/2012, прил. 2.",
        "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II.",
        "США: не проверено.",
        "",
        "Источник: список пищевых добавок food-e, версия 1.0.21 (лицензия MIT); "
        "русский текст — Zolvin, данные версии 2026.12 (декабрь 2026 г.).",
    }));
}

void TestReferenceData::textStandsBetweenTheHeadingAndTheData()
{
    // Each paragraph is followed by an empty line, so two paragraphs fill indices 2 to 5 and the
    // data begins at index 6.
    const QStringList descr = lines(onlyRow(entry("E100"), {"Что это.", "Где встречается: сыры."}).descr);
    QCOMPARE(descr.mid(0, 6), QStringList({"E100 — Название E100.", "", "Что это.", "", "Где встречается: сыры.", ""}));
    QCOMPARE(descr.at(6), QString("Английское название: Name E100."));
    QVERIFY(descr.last().startsWith("Источник: "));
}

// A ban next to a permit leaves no trace in the badge: Russia and the US permitted with the EU
// banned gives «РФ, США». Bans appear only when nothing is permitted.
void TestReferenceData::badgeSaysWherePermitted_data()
{
    QTest::addColumn<Decision>("ru");
    QTest::addColumn<Decision>("eu");
    QTest::addColumn<Decision>("us");
    QTest::addColumn<QString>("badge");
    QTest::newRow("all three") << Yes << Yes << Yes << "РФ, ЕС, США";
    QTest::newRow("Russia and the EU") << Yes << Yes << Unchecked << "РФ, ЕС";
    QTest::newRow("Russia and the US, banned in the EU") << Yes << No << Yes << "РФ, США";
    QTest::newRow("the EU and the US") << No << Yes << Yes << "ЕС, США";
    QTest::newRow("only Russia checked") << Yes << Unchecked << Unchecked << "РФ";
    QTest::newRow("the EU alone, banned elsewhere") << No << Yes << No << "ЕС";
    QTest::newRow("the US alone") << Unchecked << No << Yes << "США";
    // Nothing permitted: the badge names only where that was decided.
    QTest::newRow("not in the EU, the rest unchecked") << Unchecked << No << Unchecked << "Не в ЕС";
    QTest::newRow("not in Russia and the EU") << No << No << Unchecked << "Не в РФ, ЕС";
    QTest::newRow("not in the EU and the US") << Unchecked << No << No << "Не в ЕС, США";
    QTest::newRow("not in Russia and the US") << No << Unchecked << No << "Не в РФ, США";
    // When all three are bans, the badge is a single word instead of a list of all three.
    QTest::newRow("permitted nowhere") << No << No << No << "Запрещена";
    QTest::newRow("nothing decided") << Unchecked << Unchecked << Unchecked << "Нет данных";
}

void TestReferenceData::badgeSaysWherePermitted()
{
    QFETCH(Decision, ru);
    QFETCH(Decision, eu);
    QFETCH(Decision, us);
    QFETCH(QString, badge);
    // Every row uses the same code and texts, so a different badge can come only from the three
    // decisions.
    QCOMPARE(StatusOf(entry("E100", ru, eu, us)), badge);
}

void TestReferenceData::everyBadgeIsDocumented()
{
    // Every combination of the three decisions gives one of these, and a
    // family whose members differ «Разные»: the set the README explains.
    QCOMPARE(AllStatuses(),
             QStringList({"РФ, ЕС, США", "РФ, ЕС", "РФ, США", "РФ", "ЕС, США", "ЕС", "США", "Нет данных",
                          "Не в США", "Не в ЕС", "Не в ЕС, США", "Не в РФ", "Не в РФ, США", "Не в РФ, ЕС",
                          "Запрещена", "Разные"}));
}

void TestReferenceData::rulingLines_data()
{
    // A whole record passes through the table, which is why ReferenceEntry is declared as a
    // metatype above.
    QTest::addColumn<ReferenceEntry>("record");
    QTest::addColumn<QStringList>("expected"); // lines that must appear, in this order
    QTest::addColumn<bool>("reassured");       // «это не значит, что добавка запрещена»

    QTest::newRow("decided in all three")
        << entry("E330", Yes, Yes, Yes)
        << QStringList{"Россия (ЕАЭС): разрешена — ТР ТС 029/2012, прил. 2.",
                       "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II.", "США: разрешена — 21 CFR 184.1033."}
        << false;

    // A ban says so in its own line, with its act, and nothing softens it.
    ReferenceEntry banned = entry("E216", No, No, Yes);
    // These references replace the defaults from entry(), so the expected lines show the
    // replacement text after «не разрешена».
    banned.rulings[Russia].reference = "нет в перечне ТР ТС 029/2012, прил. 2";
    banned.rulings[Union].reference = "исключена из перечня Директивой 2006/52/ЕС";
    QTest::newRow("not permitted in two")
        << banned
        << QStringList{"Россия (ЕАЭС): не разрешена — нет в перечне ТР ТС 029/2012, прил. 2.",
                       "ЕС: не разрешена — исключена из перечня Директивой 2006/52/ЕС.",
                       "США: разрешена — 21 CFR 184.1033."}
        << false;
    QTest::newRow("not permitted, the rest unchecked")
        << entry("E240", No, Unchecked, Unchecked)
        << QStringList{"Россия (ЕАЭС): не разрешена — ТР ТС 029/2012, прил. 2.", "ЕС: не проверено.",
                       "США: не проверено."}
        << false;
    QTest::newRow("nothing decided")
        << entry("E105", Unchecked, Unchecked, Unchecked)
        << QStringList{"Россия (ЕАЭС): не проверено.", "ЕС: не проверено.", "США: не проверено.",
                       "Статус «Нет данных»: ни для России, ни для ЕС, ни для США разрешение не проверено; "
                       "это не значит, что добавка запрещена."}
        << true;

    ReferenceEntry revoked = entry("E127", Unchecked, Yes, Yes);
    revoked.rulings[States].reference = "21 CFR 74.303; разрешение отозвано FDA в январе 2025 года";
    // A reference that already carries a note only gets a final full stop added.
    QTest::newRow("a reference with its note, full stop added")
        << revoked << QStringList{"США: разрешена — 21 CFR 74.303; разрешение отозвано FDA в январе 2025 года."}
        << false;

    // Clearing the function and setting addedBy change two lines: «Назначение» reads as not given,
    // and the source line names the Union list instead of the source list.
    ReferenceEntry added = entry("E969", Unchecked, Yes, Unchecked);
    added.addedBy = "Регламент (ЕС) № 497/2014";
    added.function.clear();
    QTest::newRow("a code from the Union list")
        << added
        << QStringList{"Назначение: не указано.", "Россия (ЕАЭС): не проверено.",
                       "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II.", "США: не проверено.",
                       "Запись добавлена по перечню пищевых добавок ЕС, в исходном списке её нет "
                       "(Регламент (ЕС) № 497/2014).",
                       "",
                       "Источник: перечень пищевых добавок ЕС; русский текст — Zolvin, данные версии 2026.12 "
                       "(декабрь 2026 г.)."}
        << false;

    // functionNote adds a line right after the function line, and remark adds one after the three
    // ruling lines.
    ReferenceEntry refunctioned = entry("E339", Yes, Yes, Unchecked);
    refunctioned.function = "Регулятор кислотности, эмульгирующая соль";
    refunctioned.functionNote = "в исходном списке — «антиокислитель»";
    refunctioned.remark = "в исходном списке английское название обрезано";
    QTest::newRow("function corrected and a remark")
        << refunctioned
        << QStringList{"Назначение: регулятор кислотности, эмульгирующая соль.",
                       "Назначение исправлено: в исходном списке — «антиокислитель».",
                       "Россия (ЕАЭС): разрешена — ТР ТС 029/2012, прил. 2.",
                       "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II.", "США: не проверено.",
                       "Исправление: в исходном списке английское название обрезано."}
        << false;
}

void TestReferenceData::rulingLines()
{
    QFETCH(ReferenceEntry, record);
    QFETCH(QStringList, expected);
    QFETCH(bool, reassured);
    // onlyRow passes no text, so the description holds only the heading, the data lines and the
    // source line.
    const EtableRow row = onlyRow(record);
    const QStringList descr = lines(row.descr);
    // The expected lines must be consecutive: the first is located, then each one is compared at
    // the next index. value() returns an empty string past the end, so a short description fails
    // the compare instead of reading out of range.
    qsizetype at = descr.indexOf(expected.front());
    QVERIFY2(at >= 0, qPrintable(row.descr));
    for (const QString &line : expected)
        QCOMPARE(descr.value(at++), line);
    // The reassurance sentence and one «Статус «» line must appear together, and only in the
    // nothing-decided row.
    QCOMPARE(row.descr.contains("это не значит, что добавка запрещена"), reassured);
    QCOMPARE(descr.filter("Статус «").size(), reassured ? 1 : 0);
}

void TestReferenceData::familyTakesItsStatusFromItsMembers_data()
{
    QTest::addColumn<QString>("second"); // E553b's row of status.csv after its code
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("remark");
    // E553a is permitted only in the Union. When E553b has the same decisions the family badge is
    // «ЕС»; otherwise it is «Разные».
    QTest::newRow("one status for all") << "unchecked,,permitted,прил. II,unchecked," << "ЕС"
                                        << "Статус группы «ЕС» — общий для всех её добавок.";
    QTest::newRow("statuses differ") << "unchecked,,unchecked,,unchecked," << "Разные"
                                     << "Статус группы «Разные»: у её добавок разные статусы.";
}

void TestReferenceData::familyTakesItsStatusFromItsMembers()
{
    QFETCH(QString, second);
    QFETCH(QString, status);
    QFETCH(QString, remark);
    std::vector<ReferenceEntry> entries = ParseReferenceCsv(
        CsvHeader + "E553,Силикаты магния и тальк,,Антислёживающий агент,,,E553a E553b,\n"
        + "E553a,Силикат магния,Magnesium silicate,Антислёживающий агент,,,,\n"
        + "E553b,Тальк,Talc,Антислёживающий агент,,,,\n");
    // There is no row for E553, because a family has no status row of its own.
    ReadStatuses(StatusHeader + "E553a,unchecked,,permitted,прил. II,unchecked,\nE553b," + second + "\n", entries);
    // The description map is empty, so every record is assembled without paragraphs.
    const std::vector<EtableRow> rows = AssembleEtable(entries, {}, "2026.12");
    QCOMPARE(rows.size(), size_t(3));
    // The rows keep the entries' order: the family is first and E553b is rows[2].
    const EtableRow &family = rows[0];
    QCOMPARE(family.status, status);
    QCOMPARE(family.comments, QString("Антислёживающий агент\nДобавки группы: E553a, E553b. "
                                      "Каждую можно найти по названию кнопкой «Поиск»."));
    const QStringList descr = lines(family.descr);
    // Each member with its own badge, in the group's order, then the group's remark.
    const qsizetype list = descr.indexOf("В группу входят:");
    QVERIFY2(list >= 0, qPrintable(family.descr));
    QCOMPARE(descr.value(list + 1), QString("E553a — Силикат магния: статус «ЕС»."));
    // The member's badge is taken from its own assembled row, so this line holds whatever E553b's
    // decisions give.
    QCOMPARE(descr.value(list + 2), "E553b — Тальк: статус «" + rows[2].status + "».");
    QCOMPARE(descr.value(list + 3), remark);
    // The jurisdictions are the members' to state, not the group's.
    QVERIFY2(descr.filter(QRegularExpression("^(Россия \\(ЕАЭС\\)|ЕС|США): ")).isEmpty(), qPrintable(family.descr));
    QVERIFY2(descr.filter("Английское название").isEmpty(), qPrintable(family.descr));
    // The member's row badge must equal StatusOf on the same entry, so AssembleEtable and StatusOf
    // cannot drift apart.
    QCOMPARE(rows[2].status, StatusOf(entries[2]));
}

// Accepted versions are four digits, a dot and a two-digit month from 01 to 12. Any other shape,
// including an empty string, must throw.
void TestReferenceData::dataDateComesFromTheVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("date"); // empty: the version is refused
    QTest::newRow("december") << "2026.12" << "декабрь 2026 г.";
    QTest::newRow("january") << "2027.01" << "январь 2027 г.";
    QTest::newRow("month 13") << "2026.13" << "";
    QTest::newRow("month 0") << "2026.00" << "";
    QTest::newRow("dash") << "2026-12" << "";
    QTest::newRow("one-digit month") << "2026.5" << "";
    QTest::newRow("empty") << "" << "";
}

void TestReferenceData::dataDateComesFromTheVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, date);
    // For a valid version, the same date must also close the row's description, in parentheses
    // before the final full stop.
    if (!date.isEmpty()) {
        QCOMPARE(DataDate(version), date);
        QVERIFY(onlyRow(entry("E100"), {}, version).descr.endsWith("(" + date + ")."));
        return;
    }
    // DataDate itself must throw for every refused version.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, DataDate(version));
}

// QTEST_GUILESS_MAIN provides a main that needs no GUI, and the moc include supplies the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestReferenceData)
#include "tst_referencedata.moc"
