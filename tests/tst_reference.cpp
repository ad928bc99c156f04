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

// initTestCase reads the shipped database once, from a copy at DatabaseBesideExecutable(), and
// keeps three views of it. m_rows holds etable, m_entries holds the parsed reference text and
// m_source holds the public list. Many tests index m_rows and m_entries with the same i, an
// alignment that everyListedCodeExactlyOnce checks position by position.
class TestReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyListedCodeExactlyOnce();
    void recordsFollowTheList();
    void statusesComeFromTheDocumentedSetAndFit();
    void everyRecordStatesTheThreeJurisdictions();
    void wellKnownStatuses_data();
    void wellKnownStatuses();
    void reassuranceOnlyWhereNothingIsDecided();
    void filterOffersTheStatusesThatOccur();
    void everyTitleFitsTwoLinesOfTheNameField();
    void correctedNames_data();
    void correctedNames();
    void englishNamesAreWhole();
    void correctedFunctions_data();
    void correctedFunctions();
    void everyLetteredNumberHasARecord();
    void familiesListTheirMembers();
    void codesAddedFromTheUnionList_data();
    void codesAddedFromTheUnionList();
    void descriptionsNameTheirSource();
    void versionHasOneRow();
    void theSameTextGivesTheSameFile();
    void malformedTextStopsTheBuild_data();
    void malformedTextStopsTheBuild();
    void shipsInRollbackJournalMode();

    void lookupByTyping_data();
    void lookupByTyping();
    void searchFindsTheAcids();
    void codesWithLettersComeBackThroughTheSearch();

private:
    // Searches m_rows linearly and returns the first row with that code. A missing code yields a
    // static row of five empty strings, so callers test [0].isEmpty() instead of risking an
    // out-of-range access.
    const std::vector<QString> &row(const QString &code) const;

    // Keyed by the list's code; each value is the names field with its doubled quotes kept as they
    // appear in the file.
    std::map<QString, QString> m_source; // code -> names
    // Holds the list's codes in file order, compared whole against the database's order.
    QStringList m_sourceOrder;
    // Parsed from the reference CSV and given statuses in initTestCase; entry i describes the same
    // record as m_rows[i].
    std::vector<ReferenceEntry> m_entries;
    std::vector<std::vector<QString>> m_rows; // code, title, status, comments, descr
};

namespace {

// Reads the five etable column names from every row of the query. Any query passed in must
// therefore alias its columns to code, title, status, comments and descr.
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

// Returns the whole file decoded as UTF-8. A file that cannot be opened gives an empty string.
QString readText(const char *path)
{
    QFile file(QString::fromUtf8(path));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Hashes the whole file with SHA-256 so that two builds can be compared byte for byte.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

void TestReference::initTestCase()
{
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    RemoveDatabaseBesideExecutable();
    QVERIFY(QFile::copy(ZOLVIN_SHIPPED_DB, DatabaseBesideExecutable()));
    m_rows = readAll(DatabaseBesideExecutable(), "select * from etable");

    // The public list: code,names,type,status; its approval flags decide nothing.
    QFile list(ZOLVIN_SOURCE_LIST);
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    // Field 1 is the code up to the first comma. Field 2 is the quoted names, with "" standing for
    // a quote inside them. Field 3 is the type, quoted or bare, and the rest is the status. For
    // example, E1,"a, b",c,d gives code E1 and names a, b.
    static const QRegularExpression record(R"re(^([^,]+),"((?:[^"]|"")*)",("(?:[^"]|"")*"|[^,]*),(.*)$)re");
    // mid(1) skips the header line, and SkipEmptyParts drops the blank line after the final
    // newline.
    for (const QString &line : lines.mid(1)) {
        const QRegularExpressionMatch match = record.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        m_source[match.captured(1)] = match.captured(2);
        m_sourceOrder << match.captured(1);
    }
    // A count of 510 also catches lines lost in the split.
    QCOMPARE(m_sourceOrder.size(), 510);
    // ReadStatuses fills the entries in place, so it must run after ParseReferenceCsv and before
    // any test reads rulings.
    m_entries = ParseReferenceCsv(readText(ZOLVIN_REFERENCE_CSV));
    ReadStatuses(readText(ZOLVIN_REFERENCE_STATUS), m_entries);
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
        // Comparing codes position by position confirms that m_entries and m_rows share one order,
        // which every test that indexes both with i depends on.
        QCOMPARE(m_entries[i].code, code);
        // Family records and Union-list additions must be absent from the public list. Every other
        // record must be in it, and those records, in order, must rebuild the list exactly.
        if (m_entries[i].IsFamily() || !m_entries[i].addedBy.isEmpty())
            QVERIFY2(!m_source.count(code), qPrintable(code));
        else
            fromList << code;
    }
    QCOMPARE(fromList, m_sourceOrder);
    // A set as large as the list means no code is stored twice.
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
}

void TestReference::recordsFollowTheList()
{
    // Matches footnote marks such as [12] carried over from the copied list.
    static const QRegularExpression footnote(R"(\[\d+\])");
    // A title made only of printable ASCII is an English name copied over.
    static const QRegularExpression latinOnly("^[\\x20-\\x7e]+$");
    for (const ReferenceEntry &entry : m_entries) {
        QVERIFY2(!entry.title.trimmed().isEmpty(), qPrintable(entry.code));
        QVERIFY2(!footnote.match(entry.title + entry.nameEn).hasMatch(), qPrintable(entry.code));
        // A Russian name, not the English one copied over.
        QVERIFY2(!latinOnly.match(entry.title).hasMatch(), qPrintable(entry.code + " " + entry.title));
        // Notes go on a sentence after its colon or dash, so they begin in lower case.
        for (const QString &note : {entry.functionNote, entry.remark})
            QVERIFY2(note.isEmpty() || note.front().isLower(), qPrintable(entry.code + " " + note));
        // So do the references, after «разрешена — »; the act's name keeps its capital.
        for (const Ruling &ruling : entry.rulings) {
            const QString &reference = ruling.reference;
            // References begin in lower case unless they open with the name of an act, which keeps
            // its capital.
            QVERIFY2(reference.isEmpty() || reference.front().isLower() || reference.startsWith("ТР ТС")
                         || reference.startsWith("Регламент") || reference.startsWith("21 CFR")
                         || reference.startsWith("FDA"),
                     qPrintable(entry.code + " " + reference));
        }
    }
}

void TestReference::statusesComeFromTheDocumentedSetAndFit()
{
    // Every stored badge must be one of the statuses that AllStatuses documents.
    const QStringList documented = AllStatuses();
    for (const auto &row : m_rows)
        QVERIFY2(documented.contains(row[2]), qPrintable(row[0] + ": " + row[2]));
    // The detail window shows a status in one line of its 87-pixel field.
    MessageBoxRecorder boxes;
    ProgramSession session;
    const TDBText *const field = frmData->DBText3;
    QCOMPARE(field->width(), 87);
    const QFontMetrics metrics(field->font());
    for (const QString &status : documented) {
        // contentsRect excludes the field's frame, so each status must fit in less than the full
        // 87 pixels.
        QVERIFY2(metrics.horizontalAdvance(status) <= field->contentsRect().width(),
                 qPrintable(status + QString(": %1 px").arg(metrics.horizontalAdvance(status))));
    }
    // The badge names only jurisdictions, or says there is nothing to name.
    static const QRegularExpression vocabulary("^((Не в )?(РФ|ЕС|США)(, (ЕС|США))*|Запрещена|Нет данных|Разные)$");
    for (const QString &status : documented)
        QVERIFY2(vocabulary.match(status).hasMatch(), qPrintable(status));
}

void TestReference::everyRecordStatesTheThreeJurisdictions()
{
    // One line each, in the same words everywhere, and the badge agrees with them.
    static const QRegularExpression line("^(Россия \\(ЕАЭС\\)|ЕС|США): (разрешена — .+\\.|не разрешена — .+\\.|не проверено\\.)$");
    const QStringList names{"Россия (ЕАЭС)", "ЕС", "США"};
    const QStringList shortNames{"РФ", "ЕС", "США"};
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const ReferenceEntry &entry = m_entries[i];
        if (entry.IsFamily())
            continue;
        const QStringList lines = m_rows[i][4].split('\n');
        // The lines are picked out wherever they stand, so a count of exactly three means no other
        // line begins with a jurisdiction name.
        const QStringList stated = lines.filter(QRegularExpression("^(Россия \\(ЕАЭС\\)|ЕС|США): "));
        QCOMPARE(stated.size(), 3);
        QStringList permitted;
        for (int where = 0; where < 3; ++where) {
            QVERIFY2(line.match(stated[where]).hasMatch(), qPrintable(entry.code + ": " + stated[where]));
            // The order is fixed: Russia, then the EU, then the US.
            QVERIFY2(stated[where].startsWith(names[where] + ": "), qPrintable(entry.code + ": " + stated[where]));
            if (stated[where].contains(": разрешена — "))
                permitted << shortNames[where];
        }
        // The badge joins the permitting jurisdictions in that order, so E171, permitted in Russia
        // and the US, reads "РФ, США". When none permits, the badge must not begin with a
        // jurisdiction, which leaves forms such as "Не в ЕС, США" or "Запрещена".
        if (!permitted.isEmpty())
            QCOMPARE(m_rows[i][2], permitted.join(", "));
        else
            QVERIFY2(!m_rows[i][2].contains(QRegularExpression("^(РФ|ЕС|США)")), qPrintable(entry.code));
    }
}

void TestReference::wellKnownStatuses_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("lines"); // Russia, the EU, the US
    const QString ruList = "Россия (ЕАЭС): разрешена — ТР ТС 029/2012, прил. 2.";
    const QString ruAbsent = "Россия (ЕАЭС): не разрешена — нет в перечне ТР ТС 029/2012, прил. 2.";
    const QString euAnnexII = "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II.";
    const QString euBoth = "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II и III.";
    const QString euAbsent = "ЕС: не разрешена — нет в перечне пищевых добавок Регламента (ЕС) № 1333/2008.";
    const QString usColours = "США: не разрешена — нет в перечнях цветовых добавок, разрешённых для пищевых продуктов "
                              "(21 CFR, части 73 и 74).";
    const QString ruUnchecked = "Россия (ЕАЭС): не проверено.";
    const QString usUnchecked = "США: не проверено.";

    QTest::newRow("E330, citric acid")
        << "E330" << "РФ, ЕС, США" << QStringList{ruList, euBoth, "США: разрешена — 21 CFR 184.1033."};
    QTest::newRow("E951, aspartame")
        << "E951" << "РФ, ЕС, США" << QStringList{ruList, euAnnexII, "США: разрешена — 21 CFR 172.804."};
    // The two US checks did not name the same section for MSG.
    QTest::newRow("E621, MSG") << "E621" << "РФ, ЕС" << QStringList{ruList, euAnnexII, usUnchecked};
    QTest::newRow("E123, amaranth")
        << "E123" << "ЕС"
        << QStringList{ruAbsent, euAnnexII,
                       "США: не разрешена — FDA исключило краситель FD&C Red No. 2 из перечня разрешённых в 1976 году."};
    // When no jurisdiction permits, the badge names the refusing ones after "Не в", as here for
    // Russia and the EU with the US unchecked. E105, refused by all three, reads "Запрещена"
    // instead.
    QTest::newRow("E240, formaldehyde") << "E240" << "Не в РФ, ЕС" << QStringList{ruAbsent, euAbsent, usUnchecked};
    const QString propyl = "Россия (ЕАЭС): не разрешена — нет в перечне ТР ТС 029/2012, прил. 2; в России запрещена "
                           "с 1 марта 2005 года постановлением Главного государственного санитарного врача РФ.";
    const QString euRemoved = "ЕС: не разрешена — исключена из перечня Директивой 2006/52/ЕС.";
    QTest::newRow("E216, propylparaben")
        << "E216" << "США" << QStringList{propyl, euRemoved, "США: разрешена — 21 CFR 184.1670."};
    QTest::newRow("E217, its sodium salt") << "E217" << "Не в РФ, ЕС" << QStringList{propyl, euRemoved, usUnchecked};
    const QString annexIII = "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. III; только в составе пищевых добавок, "
                             "ферментных препаратов, ароматизаторов и питательных веществ.";
    QTest::newRow("E1519, a solvent of flavourings")
        << "E1519" << "ЕС" << QStringList{ruUnchecked, annexIII, usUnchecked};
    QTest::newRow("E1517") << "E1517" << "ЕС" << QStringList{ruUnchecked, annexIII, usUnchecked};
    QTest::newRow("E128, suspended in the EU")
        << "E128" << "Не в ЕС, США"
        << QStringList{ruUnchecked, "ЕС: не разрешена — разрешение приостановлено в 2007 году Регламентом (ЕС) № 884/2007.",
                       usColours};
    QTest::newRow("E171, gone from the EU in 2022")
        << "E171" << "РФ, США"
        << QStringList{ruList, "ЕС: не разрешена — с 7 августа 2022 года, Регламент (ЕС) 2022/63.",
                       "США: разрешена — 21 CFR 73.575."};
    QTest::newRow("E127, US revocation not yet in force")
        << "E127" << "ЕС, США"
        << QStringList{ruUnchecked, euAnnexII,
                       "США: разрешена — 21 CFR 74.303; разрешение отозвано FDA в январе 2025 года, в пищевых "
                       "продуктах действует до 15 января 2027 года."};
    QTest::newRow("E443, revoked in the US")
        << "E443" << "Не в ЕС, США"
        << QStringList{ruUnchecked, euAbsent, "США: не разрешена — FDA отменило разрешение (21 CFR 180.30) со 2 августа 2024 года."};
    QTest::newRow("E121, orange skins only")
        << "E121" << "США"
        << QStringList{ruAbsent, euAbsent,
                       "США: разрешена — 21 CFR 74.302; только для окрашивания кожуры апельсинов, не предназначенных "
                       "для переработки."};
    QTest::newRow("E105, permitted nowhere") << "E105" << "Запрещена" << QStringList{ruAbsent, euAbsent, usColours};
    QTest::newRow("E203, removed from the EU")
        << "E203" << "США"
        << QStringList{ruUnchecked, "ЕС: не разрешена — исключена из перечня Регламентом (ЕС) 2018/98.",
                       "США: разрешена — 21 CFR 182.3225."};
}

void TestReference::wellKnownStatuses()
{
    QFETCH(QString, code);
    QFETCH(QString, status);
    QFETCH(QStringList, lines);
    const std::vector<QString> &shown = row(code);
    QCOMPARE(shown[2], status);
    const QStringList descr = shown[4].split('\n');
    // indexOf gives -1 when the Russian line is absent. Otherwise the three expected lines must
    // follow one another from that point, in order.
    const qsizetype at = descr.indexOf(lines.front());
    QVERIFY2(at >= 0, qPrintable(shown[4]));
    QCOMPARE(descr.mid(at, 3), lines);
}

void TestReference::reassuranceOnlyWhereNothingIsDecided()
{
    const QString reassurance = "это не значит, что добавка запрещена";
    int reassured = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const ReferenceEntry &entry = m_entries[i];
        const QString &descr = m_rows[i][4];
        if (entry.IsFamily()) {
            QVERIFY2(!descr.contains(reassurance), qPrintable(entry.code));
            continue;
        }
        // Tells whether any jurisdiction's ruling carries decision d.
        const auto decided = [&](Decision d) {
            return std::any_of(entry.rulings.begin(), entry.rulings.end(),
                               [&](const Ruling &r) { return r.decision == d; });
        };
        // A ban is never softened; «Нет данных» always says it is no ban.
        if (decided(Decision::NotPermitted))
            QVERIFY2(!descr.contains(reassurance), qPrintable(entry.code));
        // Nothing is decided when no ruling is Permitted or NotPermitted. The reassurance and the
        // "Нет данных" badge must appear exactly then.
        const bool nothing = !decided(Decision::NotPermitted) && !decided(Decision::Permitted);
        QCOMPARE(descr.contains(reassurance), nothing);
        QCOMPARE(m_rows[i][2] == "Нет данных", nothing);
        reassured += nothing;
    }
    // At least one such record must exist, or the equalities above would prove nothing about the
    // reassurance text.
    QVERIFY(reassured > 0);
}

void TestReference::filterOffersTheStatusesThatOccur()
{
    MessageBoxRecorder boxes;
    ProgramSession session;
    QStringList offered;
    // Index 0 is the catch-all "Все", so the statuses start at index 1.
    for (int i = 1; i < frmFind->boxStatus->count(); ++i)
        offered << frmFind->boxStatus->itemText(i);
    QCOMPARE(frmFind->boxStatus->itemText(0), QString("Все"));
    QStringList occurring;
    for (const auto &row : m_rows) {
        if (!occurring.contains(row[2]))
            occurring << row[2];
    }
    // Both lists are sorted before comparison, so only the set of offered statuses is checked, not
    // their order in the box.
    offered.sort();
    occurring.sort();
    QCOMPARE(offered, occurring);
    // Each offered value finds exactly the records that carry it.
    for (int i = 1; i < frmFind->boxStatus->count(); ++i) {
        const QString status = frmFind->boxStatus->itemText(i);
        // Clearing the text leaves the status as the only filter. The grid's row count must then
        // equal the number of records carrying that badge.
        frmFind->txtFind->clear();
        frmFind->boxStatus->setCurrentIndex(i);
        frmFind->aOK->Execute();
        const auto expected = std::count_if(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r[2] == status; });
        QCOMPARE(frmFind->StringGrid1->RowCount(), int(expected));
    }
    // No message box may be requested during any of these searches.
    QVERIFY(boxes.Requests().empty());
}

void TestReference::everyTitleFitsTwoLinesOfTheNameField()
{
    // The detail window wraps the name in 231 visible pixels and has room
    // for two lines of the default font; a third line is cut off.
    constexpr int VisibleWidth = 231;
    const QFontMetrics metrics(QApplication::font());
    QStringList tooLong;
    for (const auto &row : m_rows) {
        // The 1000-pixel height leaves room for any wrapping. A width over 231 means a single word
        // wider than the field, which wrapping cannot break.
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
    // The English name must appear on its own line, ending with a full stop.
    QVERIFY2(lines.contains("Английское название: " + english + "."), qPrintable(shown[4]));
    // A record may hold at most one "Исправление:" line, and only where a remark is expected. The
    // remark is escaped because it is matched as a literal line start.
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
    // Catches a trailing "-1" or digits split by a comma and space, as in "1, 2", where the locant
    // was cut. A locant written "1,2" passes.
    static const QRegularExpression cutLocant(R"(-\d+$|\d, \d)");
    for (const ReferenceEntry &entry : m_entries) {
        QVERIFY2(!emptyItem.match(entry.nameEn).hasMatch(), qPrintable(entry.code + " " + entry.nameEn));
        QVERIFY2(!cutLocant.match(entry.nameEn).hasMatch(), qPrintable(entry.code + " " + entry.nameEn));
        // Unequal bracket counts reveal a bracket left open.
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
    // The correction either quotes the list's function in «» or says none was given, and "указан"
    // follows it. The leading newline means it cannot be the description's first line.
    const QString correction = listed.isEmpty() ? "Назначение исправлено: в исходном списке не указано; "
                                                : "Назначение исправлено: в исходном списке — «" + listed + "»; ";
    QVERIFY2(shown[4].contains("\n" + correction + "указан"), qPrintable(shown[4]));
    QVERIFY2(shown[4].contains("ТР ТС 029/2012"), qPrintable(shown[4]));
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
            // Collects the family's lettered codes in database order. The members list must equal
            // them exactly, order included.
            if (QRegularExpression("^" + family.code + "[a-z]+$").match(other[0]).hasMatch())
                lettered << other[0];
        }
        QCOMPARE(family.members, lettered);

        const QStringList lines = shown[4].split('\n');
        QStringList statuses;
        QStringList titles;
        for (const QString &member : family.members) {
            const std::vector<QString> &memberRow = row(member);
            // Each member is named in the family's comments column. It also needs a line of the
            // form "E150a — title: статус «badge».", built from the member's own row.
            QVERIFY2(shown[3].contains(member), qPrintable(shown[3]));
            const QString listed = member + " — " + memberRow[1] + ": статус «" + memberRow[2] + "».";
            QVERIFY2(lines.contains(listed), qPrintable(family.code + " lacks: " + listed));
            statuses << memberRow[2];
            titles << memberRow[1];
        }
        // A family carries its members' badge when all of them agree, and reads "Разные"
        // otherwise.
        QCOMPARE(shown[2], statuses.count(statuses.front()) == statuses.size() ? statuses.front() : QString("Разные"));

        // The words it tells the user to search for each find a member.
        const QStringList hints = lines.filter("нажмите «Поиск» и наберите");
        // Exactly one line tells the user what to search for. Each word in «» after "наберите"
        // must find at least one member title, ignoring case.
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
    QTest::addColumn<QString>("eu"); // the EU line
    const QString list = "Регламент (ЕС) № 1333/2008, приложение II";
    const QString annexII = "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II.";
    QTest::newRow("E243") << "E243" << "Этиллауроиларгинат" << "Консервант"
                          << list + ", в редакции Регламента (ЕС) № 506/2013" << annexII;
    QTest::newRow("E423") << "E423" << "Гуммиарабик, модифицированный октенилянтарной кислотой" << "Эмульгатор" << list
                          << "ЕС: разрешена — Регламент (ЕС) № 1333/2008, прил. II и III.";
    QTest::newRow("E499") << "E499" << "Фитостерины с высоким содержанием стигмастерина" << "Стабилизатор" << list
                          << annexII;
    // Both came after the Union list of November 2020 that checks every EU decision.
    QTest::newRow("E960a") << "E960a" << "Гликозиды стевиола из стевии" << "Подсластитель" << list
                           << "ЕС: не проверено.";
    QTest::newRow("E960c") << "E960c" << "Гликозиды стевиола, полученные ферментативно" << "Подсластитель" << list
                           << "ЕС: не проверено.";
    QTest::newRow("E964") << "E964" << "Сироп полиглицита" << "Подсластитель" << list << annexII;
    QTest::newRow("E969") << "E969" << "Адвантам" << "Подсластитель" << list + ", в редакции Регламента (ЕС) № 497/2014"
                          << annexII;
    QTest::newRow("E1205") << "E1205" << "Основный сополимер метакрилата" << "Глазирователь" << list << annexII;
    QTest::newRow("E1206") << "E1206" << "Нейтральный сополимер метакрилата" << "Глазирователь" << list << annexII;
    QTest::newRow("E1207") << "E1207" << "Анионный сополимер метакрилата" << "Глазирователь" << list << annexII;
    QTest::newRow("E1208") << "E1208" << "Сополимер поливинилпирролидона и винилацетата" << "Глазирователь" << list
                           << annexII;
    QTest::newRow("E1209") << "E1209" << "Сополимер поливинилового спирта и полиэтиленгликоля" << "Глазирователь"
                           << list << annexII;
    QTest::newRow("E534") << "E534" << "Тартрат железа" << "Антислёживающий агент" << list << annexII;
    QTest::newRow("E641") << "E641" << "L-лейцин" << "Назначение не указано." << list << annexII;
}

void TestReference::codesAddedFromTheUnionList()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, comments);
    QFETCH(QString, regulation);
    QFETCH(QString, eu);
    // An added code must be absent from the public list.
    QVERIFY(!m_source.count(code));
    const std::vector<QString> &shown = row(code);
    QCOMPARE(shown[1], title);
    QCOMPARE(shown[3], comments);
    const QStringList lines = shown[4].split('\n');
    QVERIFY2(lines.contains("Запись добавлена по перечню пищевых добавок ЕС, в исходном списке её нет (" + regulation + ")."),
             qPrintable(shown[4]));
    QVERIFY2(lines.contains(eu), qPrintable(shown[4]));
    // Each added record also has at least one line saying where the additive occurs.
    QVERIFY2(!lines.filter(QRegularExpression("^Где встречается: ")).isEmpty(), qPrintable(shown[4]));
}

void TestReference::descriptionsNameTheirSource()
{
    // The version column is aliased to code, with empty values for the other four names, so
    // readAll can fetch the version as [0][0].
    const QString version = readAll(DatabaseBesideExecutable(), "select version as code, '' as title, '' as status, "
                                                                 "'' as comments, '' as descr from version")[0][0];
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const std::vector<QString> &row = m_rows[i];
        const QString &descr = row[4];
        // Each description opens with its code, a dash and its title, for example "E100 —
        // Куркумин.".
        QVERIFY2(descr.startsWith(row[0] + " — " + row[1] + "."), qPrintable(row[0]));
        const QString source = m_entries[i].addedBy.isEmpty()
                                   ? "Источник: список пищевых добавок food-e, версия 1.0.21 (лицензия MIT)"
                                   : "Источник: перечень пищевых добавок ЕС";
        // The last line names the source: the public list for its own records and the EU list for
        // added ones. It also gives the data version read above.
        QVERIFY2(descr.section('\n', -1).startsWith(source), qPrintable(row[0]));
        QVERIFY2(descr.section('\n', -1).contains("данные версии " + version + " ("), qPrintable(row[0]));
        QVERIFY2(!row[3].isEmpty(), qPrintable(row[0]));
    }
}

void TestReference::versionHasOneRow()
{
    TSqlite3Dataset dataset(nullptr, "check");
    dataset.SetFileName(DatabaseBesideExecutable());
    // count(*) shows there is exactly one row, and min(version) reads its value.
    dataset.SetSQL("select count(*) as n, min(version) as v from version");
    dataset.Open();
    QCOMPARE(dataset.FieldText("n"), QString("1"));
    QCOMPARE(dataset.FieldText("v"), QString("2026.12"));
}

void TestReference::theSameTextGivesTheSameFile()
{
    QTemporaryDir temp;
    // The generator is run twice into a fresh directory. QProcess::execute returns its exit code,
    // 0 for success.
    for (const char *name : {"a.db3", "b.db3"}) {
        QCOMPARE(QProcess::execute(ZOLVIN_MAKE_DB, {ZOLVIN_REFERENCE_CSV, ZOLVIN_REFERENCE_STATUS,
                                                    ZOLVIN_REFERENCE_DESCRIPTIONS, ZOLVIN_REFERENCE_VERSION,
                                                    temp.filePath(name)}),
                 0);
    }
    // Identical digests show the build is deterministic. Equality with the shipped file shows the
    // shipped file is exactly what the reference text produces.
    QCOMPARE(digestOf(temp.filePath("a.db3")), digestOf(temp.filePath("b.db3")));
    QCOMPARE(digestOf(temp.filePath("a.db3")), digestOf(ZOLVIN_SHIPPED_DB));
}

void TestReference::malformedTextStopsTheBuild_data()
{
    QTest::addColumn<QString>("file"); // the file replaced by a broken one
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a description of no record")
        << "descriptions.md" << QByteArray("## E100\nКуркумин.\n\n## E9999\nНет такой записи.\n")
        << "make_db: descriptions.md: line 4: «E9999» is not a code of etable.csv\n";
    // The statuses of the list's first codes, E101's decision left without its act.
    QTest::newRow("a status without its act")
        << "status.csv"
        << QByteArray("code,ru,ru_ref,eu,eu_ref,us,us_ref\nE100,unchecked,,unchecked,,unchecked,\n"
                      "E101,permitted,,unchecked,,unchecked,\n")
        << "make_db: status.csv: line 3: a decision needs its act and part\n";
}

void TestReference::malformedTextStopsTheBuild()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir temp;
    // Only the named file is replaced; the other inputs are the real reference files.
    QFile broken(temp.filePath(file));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(text);
    broken.close();
    const QString out = temp.filePath("e.db3");
    QProcess makeDb;
    makeDb.start(ZOLVIN_MAKE_DB, {ZOLVIN_REFERENCE_CSV,
                                  file == "status.csv" ? broken.fileName() : QString(ZOLVIN_REFERENCE_STATUS),
                                  file == "descriptions.md" ? broken.fileName() : QString(ZOLVIN_REFERENCE_DESCRIPTIONS),
                                  ZOLVIN_REFERENCE_VERSION, out});
    // waitForFinished uses QProcess's default timeout of 30 seconds.
    QVERIFY(makeDb.waitForFinished());
    // A malformed input must exit with 1, print exactly the expected line on stderr and leave no
    // output database behind.
    QCOMPARE(makeDb.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(makeDb.readAllStandardError()), message);
    QVERIFY(!QFile::exists(out));
}

void TestReference::shipsInRollbackJournalMode()
{
    // In WAL mode the program could read it only without its locks
    // (immutable); in rollback-journal mode it reads with them.
    QFile shipped(ZOLVIN_SHIPPED_DB);
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    // The first 100 bytes are the SQLite database header, and its first 16 bytes are the format
    // string.
    const QByteArray header = shipped.read(100);
    QVERIFY(header.startsWith(QByteArrayLiteral("SQLite format 3\0")));
    // The file format's write and read versions: 1 for rollback journal, 2 for WAL.
    QCOMPARE(int(header[18]), 1);
    QCOMPARE(int(header[19]), 1);
    // No journal or WAL side files may sit beside the shipped database.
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
    // Typing a bare family number opens the family record, whose title names the lettered range.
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
    // The handler records the title shown in the detail window for the comparison after the
    // lookup.
    WhenModal(frmData, [&] { shown = frmData->DBText2->Caption(); });
    for (const QChar digit : digits)
        QTest::keyClick(frmMain, digit.toLatin1());
    QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(shown, title);
    QVERIFY(boxes.Requests().empty());

    // Every purely numeric code fits the four digits the keypad takes.
    for (const auto &row : m_rows) {
        // Strips the E. Codes with letters, and the bare E, fail toInt and are skipped.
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
    // Column 1 of the grid holds titles, and column 0 holds codes.
    for (int row = 0; row < frmFind->StringGrid1->RowCount(); ++row)
        titles << frmFind->StringGrid1->Cells(1, row);
    for (const char *acid : {"Лимонная кислота", "Аскорбиновая кислота", "Сорбиновая кислота", "Уксусная кислота"})
        QVERIFY2(titles.contains(QString::fromUtf8(acid)), acid);
    for (const QString &title : titles)
        QVERIFY2(title.contains("кислот", Qt::CaseInsensitive), qPrintable(title));
    // The status bar must report the row count as "Записей: N".
    QCOMPARE(frmFind->StatusBar1->PanelText(), QString("Записей: %1").arg(titles.size()));
    QVERIFY(boxes.Requests().empty());
}

void TestReference::codesWithLettersComeBackThroughTheSearch()
{
    MessageBoxRecorder boxes;
    ProgramSession session;
    frmMain->Show();
    // Registered before FreeButton 13 opens the search window. Clicking the centre of the E160a
    // cell hands that code back to the main display.
    WhenModal(frmFind, [] {
        frmFind->txtFind->setText("каротин");
        frmFind->aOK->Execute();
        const int row = [] {
            for (int r = 0; r < frmFind->StringGrid1->RowCount(); ++r)
                if (frmFind->StringGrid1->Cells(0, r) == "E160a")
                    return r;
            // Gives -1 when E160a is not among the results, which the QVERIFY then reports.
            return -1;
        }();
        QVERIFY(row >= 0);
        const QRect cell = frmFind->StringGrid1->CellRect(0, row);
        QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QTest::mouseClick(frmMain->FreeButton(13), Qt::LeftButton);
    // The display holds the code without its E and keeps the letter, which typing could not
    // produce.
    QCOMPARE(frmMain->txtE->Caption(), QString("160a"));

    QString shown;
    WhenModal(frmData, [&] { shown = frmData->DBText1->Caption(); });
    // The Return looks up the lettered code as it stands, and the detail window must show E160a
    // itself.
    QTest::keyClick(frmMain, Qt::Key_Return);
    QCOMPARE(shown, QString("E160a"));
    QVERIFY(boxes.Requests().empty());
}

QTEST_MAIN(TestReference)
#include "tst_reference.moc"
