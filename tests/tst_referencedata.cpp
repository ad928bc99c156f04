// The reference pipeline on small texts written here: the CSV and
// descriptions.md parsers, which must stop a malformed file at its line, and
// the assembly of each row's status, comments and description.

#include "reference/ReferenceData.h"

#include <QtTest>

#include <stdexcept>

using DescriptionTexts = std::map<QString, QStringList>;
Q_DECLARE_METATYPE(ReferenceEntry)
Q_DECLARE_METATYPE(DescriptionTexts)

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

    void recordWithoutTextStillBuilds();
    void textStandsBetweenTheHeadingAndTheData();
    void approvalLines_data();
    void approvalLines();
    void familyTakesItsStatusFromItsMembers_data();
    void familyTakesItsStatusFromItsMembers();
    void dataDateComesFromTheVersion_data();
    void dataDateComesFromTheVersion();
};

namespace {

const QString CsvHeader =
    QStringLiteral("code,title,name_en,comments,eu,us,eu_note,us_note,function_note,added_by,members,remark\n");

ReferenceEntry entry(const QString &code, bool eu = true, bool us = false)
{
    ReferenceEntry e;
    e.code = code;
    e.title = QStringLiteral("Название ") + code;
    e.nameEn = QStringLiteral("Name ") + code;
    e.function = QStringLiteral("Консервант");
    e.eu = eu;
    e.us = us;
    return e;
}

// Three records as the list orders them: E100, E150 (a family) and its E150a.
std::vector<ReferenceEntry> smallList()
{
    ReferenceEntry family = entry(QStringLiteral("E150"));
    family.members = QStringList{QStringLiteral("E150a")};
    return {entry(QStringLiteral("E100")), family, entry(QStringLiteral("E150a"))};
}

EtableRow onlyRow(const ReferenceEntry &e, const QStringList &text = {},
                  const QString &version = QStringLiteral("2026.12"))
{
    return AssembleEtable({e}, {{e.code, text}}, version).front();
}

QStringList lines(const QString &text)
{
    return text.split(u'\n');
}

} // namespace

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
    QTest::newRow("no records at all") << "" << Texts{};
    QTest::newRow("a paragraph of exactly 500 characters")
        << "## E100\n" + QString(500, u'я') << Texts{{"E100", {QString(500, u'я')}}};
}

void TestReferenceData::descriptionsAreReadByCode()
{
    using Texts = DescriptionTexts;
    QFETCH(QString, text);
    QFETCH(Texts, expected);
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
    QTest::newRow("a code line without text") << "## E100\n\n## E150\nАбзац.\n" << "line 1: E100 has no text";
    QTest::newRow("the last record without text") << "## E100\nАбзац.\n\n## E150\n" << "line 4: E150 has no text";
    QTest::newRow("a paragraph of 501 characters")
        << "## E100\n" + QString(501, u'я') + "\n" << "line 2: a paragraph of more than 500 characters";
}

void TestReferenceData::malformedDescriptionsNameTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        ParseDescriptions(text, smallList());
        QFAIL("the text was accepted");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
    }
}

void TestReferenceData::malformedCsvNamesTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString e100 = QStringLiteral("E100,Куркумин,Curcumin,Краситель,1,1,,,,,,\n");
    QTest::newRow("a flag other than 0 or 1") << CsvHeader + e100 + "E101,Рибофлавин,Riboflavin,Краситель,да,0,,,,,,\n"
                                              << "line 3: a flag must be 0 or 1";
    QTest::newRow("a field missing") << CsvHeader + "E100,Куркумин,Curcumin,Краситель,1,1,,,,,\n"
                                     << "line 2: expected 12 fields";
    QTest::newRow("a family with flags of its own")
        << CsvHeader + "E150,Колеры,,Краситель,1,0,,,,,E150a,\nE150a,Колер I,Caramel,Краситель,1,0,,,,,,\n"
        << "line 2: a family takes its status from its members";
    QTest::newRow("a family member that is not in the list")
        << CsvHeader + e100 + "E150,Колеры,,Краситель,,,,,,,E150a E150b,\nE150a,Колер I,Caramel,Краситель,1,0,,,,,,\n"
        << "line 3: E150b is not a record of the list";
    QTest::newRow("a member of another number")
        << CsvHeader + "E150,Колеры,,Краситель,,,,,,,E1500a,\nE1500a,Другое,Other,Краситель,1,0,,,,,,\n"
        << "line 2: E1500a is not a lettered code of E150";
    QTest::newRow("the old header") << "code,title,name_en,comments,eu,us,note\n" + e100 << "the header must be";
}

void TestReferenceData::malformedCsvNamesTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        ParseReferenceCsv(text);
        QFAIL("the text was accepted");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromStdString(error.what()).startsWith(message), error.what());
    }
}

void TestReferenceData::recordWithoutTextStillBuilds()
{
    const std::vector<ReferenceEntry> entries = ParseReferenceCsv(
        CsvHeader + "E100,Куркумин,Curcumin (from turmeric),Краситель (жёлто-оранжевый),1,1,,,,,,\n");
    const std::vector<EtableRow> rows = AssembleEtable(entries, ParseDescriptions("", entries), "2026.12");
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].code, QString("E100"));
    QCOMPARE(rows[0].title, QString("Куркумин"));
    QCOMPARE(rows[0].status, QString("ЕС и США"));
    QCOMPARE(rows[0].comments, QString("Краситель (жёлто-оранжевый)"));
    QCOMPARE(lines(rows[0].descr), QStringList({
        "E100 — Куркумин.",
        "",
        "Английское название: Curcumin (from turmeric).",
        "Назначение: краситель (жёлто-оранжевый).",
        "Одобрение в Европейском союзе: есть.",
        "Одобрение в США: есть.",
        "",
        "Источник: список пищевых добавок food-e, версия 1.0.21 (лицензия MIT); "
        "русский текст — Zolvin, данные версии 2026.12 (декабрь 2026 г.).",
    }));
}

void TestReferenceData::textStandsBetweenTheHeadingAndTheData()
{
    const QStringList descr = lines(onlyRow(entry("E100"), {"Что это.", "Где встречается: сыры."}).descr);
    QCOMPARE(descr.mid(0, 6), QStringList({"E100 — Название E100.", "", "Что это.", "", "Где встречается: сыры.", ""}));
    QCOMPARE(descr.at(6), QString("Английское название: Name E100."));
    QVERIFY(descr.last().startsWith("Источник: "));
}

void TestReferenceData::approvalLines_data()
{
    QTest::addColumn<ReferenceEntry>("record");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("expected"); // lines that must appear, in this order

    QTest::newRow("both flags") << entry("E100", true, true) << "ЕС и США"
                                << QStringList{"Одобрение в Европейском союзе: есть.", "Одобрение в США: есть."};
    QTest::newRow("a flag the list lacks is not a no")
        << entry("E200", true, false) << "ЕС"
        << QStringList{"Одобрение в Европейском союзе: есть.", "Одобрение в США: в списке не отмечено."};
    QTest::newRow("neither flag explains the status")
        << entry("E105", false, false) << "Нет данных"
        << QStringList{"Одобрение в Европейском союзе: в списке не отмечено.",
                       "Одобрение в США: в списке не отмечено.",
                       "Статус «Нет данных»: в исходном списке не отмечено одобрение ни в ЕС, ни в США; "
                       "это не значит, что добавка запрещена."};

    // A note documents only its own flag: calcium sorbate's EU removal says
    // nothing about the US.
    ReferenceEntry removed = entry("E203", false, false);
    removed.euNote = "с 2018 года не разрешён в ЕС как пищевая добавка (Регламент (ЕС) 2018/98).";
    QTest::newRow("a note on one flag") << removed << "Нет данных"
        << QStringList{"Одобрение в Европейском союзе: нет — с 2018 года не разрешён в ЕС как пищевая добавка "
                       "(Регламент (ЕС) 2018/98).",
                       "Одобрение в США: в списке не отмечено.",
                       "Статус «Нет данных»: одобрение не отмечено ни в ЕС, ни в США."};

    ReferenceEntry corrected = entry("E121", false, true);
    corrected.usNote = "разрешён только для окрашивания кожуры апельсинов (21 CFR 74.302)";
    QTest::newRow("a note on a set flag, full stop added")
        << corrected << "США"
        << QStringList{"Одобрение в Европейском союзе: в списке не отмечено.",
                       "Одобрение в США: есть — разрешён только для окрашивания кожуры апельсинов (21 CFR 74.302)."};

    ReferenceEntry added = entry("E969", true, false);
    added.addedBy = "Регламент (ЕС) № 497/2014";
    QTest::newRow("a code from the Union list")
        << added << "ЕС"
        << QStringList{"Одобрение в Европейском союзе: есть.", "Одобрение в США: не указано.",
                       "Запись добавлена по перечню пищевых добавок ЕС, в исходном списке её нет "
                       "(Регламент (ЕС) № 497/2014).",
                       "",
                       "Источник: перечень пищевых добавок ЕС; русский текст — Zolvin, данные версии 2026.12 "
                       "(декабрь 2026 г.)."};

    ReferenceEntry refunctioned = entry("E339", true, false);
    refunctioned.function = "Регулятор кислотности, эмульгирующая соль";
    refunctioned.functionNote = "в исходном списке — «антиокислитель»";
    refunctioned.remark = "в исходном списке английское название обрезано";
    QTest::newRow("function corrected and a remark")
        << refunctioned << "ЕС"
        << QStringList{"Назначение: регулятор кислотности, эмульгирующая соль.",
                       "Назначение исправлено: в исходном списке — «антиокислитель».",
                       "Одобрение в Европейском союзе: есть.",
                       "Одобрение в США: в списке не отмечено.",
                       "Исправление: в исходном списке английское название обрезано."};
}

void TestReferenceData::approvalLines()
{
    QFETCH(ReferenceEntry, record);
    QFETCH(QString, status);
    QFETCH(QStringList, expected);
    const EtableRow row = onlyRow(record);
    QCOMPARE(row.status, status);
    const QStringList descr = lines(row.descr);
    qsizetype at = descr.indexOf(expected.front());
    QVERIFY2(at >= 0, qPrintable(row.descr));
    for (const QString &line : expected)
        QCOMPARE(descr.value(at++), line);
    QCOMPARE(descr.filter("Статус «").size(), status == "Нет данных" ? 1 : 0);
}

void TestReferenceData::familyTakesItsStatusFromItsMembers_data()
{
    QTest::addColumn<bool>("secondEu");
    QTest::addColumn<bool>("secondUs");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("remark");
    QTest::newRow("one status for all") << true << false << "ЕС" << "Статус группы «ЕС» — общий для всех её добавок.";
    QTest::newRow("statuses differ") << false << false << "Разные"
                                     << "Статус группы «Разные»: у её добавок разные статусы.";
}

void TestReferenceData::familyTakesItsStatusFromItsMembers()
{
    QFETCH(bool, secondEu);
    QFETCH(bool, secondUs);
    QFETCH(QString, status);
    QFETCH(QString, remark);
    const std::vector<ReferenceEntry> entries = ParseReferenceCsv(
        CsvHeader + "E553,Силикаты магния и тальк,,Антислёживающий агент,,,,,,,E553a E553b,\n"
        + "E553a,Силикат магния,Magnesium silicate,Антислёживающий агент,1,0,,,,,,\n"
        + QStringLiteral("E553b,Тальк,Talc,Антислёживающий агент,%1,%2,,,,,,\n").arg(int(secondEu)).arg(int(secondUs)));
    const std::vector<EtableRow> rows = AssembleEtable(entries, {}, "2026.12");
    QCOMPARE(rows.size(), size_t(3));
    const EtableRow &family = rows[0];
    QCOMPARE(family.status, status);
    QCOMPARE(family.comments, QString("Антислёживающий агент\nДобавки группы: E553a, E553b. "
                                      "Каждую можно найти по названию кнопкой «Поиск»."));
    const QStringList descr = lines(family.descr);
    QVERIFY2(descr.contains(remark), qPrintable(family.descr));
    QVERIFY2(descr.filter("Одобрение").isEmpty(), qPrintable(family.descr));
    QVERIFY2(descr.filter("Английское название").isEmpty(), qPrintable(family.descr));
    QCOMPARE(rows[2].status, StatusOf(entries[2]));
}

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
    if (!date.isEmpty()) {
        QCOMPARE(DataDate(version), date);
        QVERIFY(onlyRow(entry("E100"), {}, version).descr.endsWith("(" + date + ")."));
        return;
    }
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, DataDate(version));
}

QTEST_GUILESS_MAIN(TestReferenceData)
#include "tst_referencedata.moc"
