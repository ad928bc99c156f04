/*
 * Reads three sources for the additive reference: a CSV list of records, a text of per-code
 * descriptions and a CSV of per-jurisdiction statuses. It checks each source against the others
 * and assembles one display row per record. ParseReferenceCsv must come first: ParseDescriptions
 * and ReadStatuses look codes up in its entries, and ReadStatuses fills their rulings in place.
 * AssembleEtable then derives each record's status badge, a family's from its members' badges, and
 * builds the comments and the description in fixed Russian wording. Malformed input throws
 * std::runtime_error, mostly with the record or line at fault.
 */
#include "reference/ReferenceData.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

// The exact field names, in order, that the first record must hold; ParseReferenceCsv passes
// remark (field 7) before the space-split members (field 6).
const QStringList Header{"code", "title", "name_en", "comments", "function_note", "added_by", "members", "remark"};
// The code, then a decision and its reference for each jurisdiction in turn, so jurisdiction w
// reads fields 1 + 2w and 2 + 2w.
const QStringList StatusHeader{"code", "ru", "ru_ref", "eu", "eu_ref", "us", "us_ref"};

// Paragraphs longer than this no longer read as one thought in the memo.
constexpr qsizetype MaxParagraph = 500;

// Every badge fits the detail window's 87-pixel status field.
const QString NoData = QStringLiteral("Нет данных");
// The badge of a family whose members' badges differ; AllStatuses appends it last and statusRemark
// compares against it by value.
const QString Varies = QStringLiteral("Разные");
// «Не разрешена» is 3 pixels too wide.
const QString NowherePermitted = QStringLiteral("Запрещена");
// The prefix of a badge that lists the refusing jurisdictions when none permits.
const QString NotIn = QStringLiteral("Не в ");

// The badge's short names and the description's full ones.
const std::array<QString, JurisdictionCount> ShortNames{QStringLiteral("РФ"), QStringLiteral("ЕС"),
                                                        QStringLiteral("США")};
// Indexed by Jurisdiction, as ShortNames is; both must follow the order of rulings and of
// StatusHeader's column pairs.
const std::array<QString, JurisdictionCount> FullNames{QStringLiteral("Россия (ЕАЭС)"), QStringLiteral("ЕС"),
                                                       QStringLiteral("США")};

// Builds the exception for the caller to throw, prefixed with the given line number.
std::runtime_error lineError(qsizetype line, const QString &what)
{
    return std::runtime_error("line " + std::to_string(line) + ": " + what.toStdString());
}

// Splits RFC 4180 text into records of fields.
std::vector<QStringList> parseCsv(const QString &text)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // fieldStarted separates an empty field that was present (after a comma or quotes) from a
    // blank line: a blank line yields no record, while a line holding only two quotes yields one
    // record of one empty field.
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote, and commas and line breaks stay
            // part of the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            fieldStarted = true;
        } else if (c == u'\n' || c == u'\r') {
            // A CR followed by LF counts as one line break, and a lone CR counts as one too.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (fieldStarted || !field.isEmpty() || !record.isEmpty()) {
                record << field;
                records.push_back(record);
            }
            record.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // An unclosed quote at the end throws without a line number; a last record with no trailing
    // line break is still kept below.
    if (quoted)
        throw std::runtime_error("unterminated quoted field");
    if (fieldStarted || !field.isEmpty() || !record.isEmpty()) {
        record << field;
        records.push_back(record);
    }
    return records;
}

Decision decisionOf(const QString &value, qsizetype line)
{
    // Only these three exact lower-case words are accepted; anything else, empty included, throws
    // with the line.
    if (value == QLatin1String("permitted"))
        return Decision::Permitted;
    if (value == QLatin1String("not_permitted"))
        return Decision::NotPermitted;
    if (value == QLatin1String("unchecked"))
        return Decision::Unchecked;
    throw lineError(line, QStringLiteral("a decision is permitted, not_permitted or unchecked, not «%1»").arg(value));
}

std::vector<ReferenceEntry>::const_iterator findEntry(const std::vector<ReferenceEntry> &entries, const QString &code)
{
    // A linear search by exact code; it returns end() when the code is absent.
    return std::find_if(entries.begin(), entries.end(), [&](const ReferenceEntry &e) { return e.code == code; });
}

// A family groups the lettered codes of its own number (E150 → E150a …),
// each a record of the list, so its status can be worked out from theirs.
void checkFamilies(const std::vector<ReferenceEntry> &entries)
{
    // A member must be the family's code followed by one or more lower-case Latin letters: for
    // family E150, E150a passes, while E150, E1501 and E150A fail.
    static const QRegularExpression letters(QStringLiteral("^[a-z]+$"));
    for (size_t i = 0; i < entries.size(); ++i) {
        const ReferenceEntry &family = entries[i];
        const qsizetype line = qsizetype(i) + 2; // after the header, one record a line
        for (const QString &member : family.members) {
            if (!member.startsWith(family.code) || !letters.match(member.mid(family.code.size())).hasMatch())
                throw lineError(line, member + QStringLiteral(" is not a lettered code of ") + family.code);
            const auto found = findEntry(entries, member);
            // A member that is itself a family is refused, so families nest one level deep and
            // every member's badge comes from its own rulings.
            if (found == entries.end() || found->IsFamily())
                throw lineError(line, member + QStringLiteral(" is not a record of the list"));
        }
    }
}

QString lowerFirst(const QString &text)
{
    // Lower-cases only the first character, so a function text reads on inside a sentence after a
    // colon.
    return text.isEmpty() ? text : text.left(1).toLower() + text.mid(1);
}

QString sentence(const QString &text)
{
    // Appends a full stop unless the text already ends in one; an empty text becomes a lone full
    // stop.
    return text.endsWith(u'.') ? text : text + u'.';
}

// One line a jurisdiction, in the same words for every record.
QString rulingLine(Jurisdiction where, const Ruling &ruling)
{
    const QString name = FullNames[where] + QStringLiteral(": ");
    switch (ruling.decision) {
    case Decision::Permitted:
        return name + QStringLiteral("разрешена — ") + sentence(ruling.reference);
    case Decision::NotPermitted:
        return name + QStringLiteral("не разрешена — ") + sentence(ruling.reference);
    // Unchecked leaves the switch and gets a line with no reference, in line with ReadStatuses'
    // rule that an unchecked status carries none.
    case Decision::Unchecked:
        break;
    }
    return name + QStringLiteral("не проверено.");
}

bool nothingDecided(const ReferenceEntry &entry)
{
    // True only when every jurisdiction is Unchecked.
    return std::all_of(entry.rulings.begin(), entry.rulings.end(),
                       [](const Ruling &r) { return r.decision == Decision::Unchecked; });
}

QString statusRemark(const ReferenceEntry &entry, const QString &status)
{
    if (entry.IsFamily()) {
        // A family's remark depends only on whether its badge equals Varies.
        return status == Varies
                   ? QStringLiteral("Статус группы «%1»: у её добавок разные статусы.").arg(status)
                   : QStringLiteral("Статус группы «%1» — общий для всех её добавок.").arg(status);
    }
    // Only where nothing is decided: a substance not permitted somewhere
    // says so in that jurisdiction's line, and no line may soften it.
    if (!nothingDecided(entry))
        return {};
    return QStringLiteral("Статус «%1»: ни для России, ни для ЕС, ни для США разрешение не проверено; "
                          "это не значит, что добавка запрещена.")
        .arg(status);
}

QString commentsOf(const ReferenceEntry &entry)
{
    // The fallback wording depends on addedBy: an empty addedBy means the record comes from the
    // source list, and a non-empty one means it was added from the EU register.
    const QString none = entry.addedBy.isEmpty() ? QStringLiteral("Назначение в исходном списке не указано.")
                                                 : QStringLiteral("Назначение не указано.");
    QString comments = entry.function.isEmpty() ? none : entry.function;
    if (entry.IsFamily()) {
        comments += QStringLiteral("\nДобавки группы: ") + entry.members.join(QStringLiteral(", "))
                    + QStringLiteral(". Каждую можно найти по названию кнопкой «Поиск».");
    }
    return comments;
}

QString descriptionOf(const ReferenceEntry &entry, const QString &status, const QStringList &text,
                      const QStringList &memberLines, const QString &version)
{
    QStringList lines;
    // Lines are joined by single line breaks, so each empty QString appended leaves a blank line
    // between sections; the text's paragraphs are joined by two breaks.
    lines << entry.code + QStringLiteral(" — ") + sentence(entry.title) << QString();
    if (!text.isEmpty())
        lines << text.join(QStringLiteral("\n\n")) << QString();
    if (!entry.nameEn.isEmpty())
        lines << QStringLiteral("Английское название: ") + sentence(entry.nameEn);
    const QString none = entry.addedBy.isEmpty() ? QStringLiteral("в исходном списке не указано.")
                                                 : QStringLiteral("не указано.");
    lines << (entry.function.isEmpty() ? QStringLiteral("Назначение: ") + none
                                       : QStringLiteral("Назначение: ") + sentence(lowerFirst(entry.function)));
    if (!entry.functionNote.isEmpty())
        lines << QStringLiteral("Назначение исправлено: ") + sentence(entry.functionNote);
    if (entry.IsFamily()) {
        // A family shows its members' lines in place of rulings; ReadStatuses never fills a
        // family's rulings.
        lines << QStringLiteral("В группу входят:") << memberLines;
    } else {
        for (int where = 0; where < JurisdictionCount; ++where)
            lines << rulingLine(Jurisdiction(where), entry.rulings[size_t(where)]);
    }
    const QString remark = statusRemark(entry, status);
    if (!remark.isEmpty())
        lines << remark;
    if (!entry.addedBy.isEmpty()) {
        lines << QStringLiteral("Запись добавлена по перечню пищевых добавок ЕС, в исходном списке её нет (")
                     + entry.addedBy + QStringLiteral(").");
    }
    if (!entry.remark.isEmpty())
        lines << QStringLiteral("Исправление: ") + sentence(entry.remark);
    lines << QString();
    // The closing line names the source by the same addedBy test and ends with the version and the
    // month DataDate derives from it, so an ill-formed version makes the assembly throw.
    const QString source = entry.addedBy.isEmpty()
                               ? QStringLiteral("список пищевых добавок food-e, версия 1.0.21 (лицензия MIT)")
                               : QStringLiteral("перечень пищевых добавок ЕС");
    lines << QStringLiteral("Источник: ") + source + QStringLiteral("; русский текст — Zolvin, данные версии ") + version
                 + QStringLiteral(" (") + DataDate(version) + QStringLiteral(").");
    return lines.join(u'\n');
}

} // namespace

std::vector<ReferenceEntry> ParseReferenceCsv(const QString &text)
{
    const std::vector<QStringList> records = parseCsv(text);
    // The header must equal Header exactly, so an extra, missing or reordered column fails.
    if (records.empty() || records.front() != Header)
        throw std::runtime_error("the header must be: " + Header.join(u',').toStdString());
    std::vector<ReferenceEntry> entries;
    for (size_t i = 1; i < records.size(); ++i) {
        const QStringList &r = records[i];
        if (r.size() != Header.size())
            throw lineError(qsizetype(i + 1), QStringLiteral("expected %1 fields").arg(Header.size()));
        // members is field 6 split on spaces with empty pieces dropped: "E150a  E150b" gives two
        // members, and an empty field gives none.
        entries.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[7], r[6].split(u' ', Qt::SkipEmptyParts), {}});
    }
    // Families are checked only once every record is read, so a family may list members that come
    // after it.
    checkFamilies(entries);
    return entries;
}

// Reads sections headed "## CODE", each followed by one-line paragraphs separated by exactly one
// empty line. Every code must be in entries, appear once and follow the entries' order; codes may
// be skipped, and a skipped code is absent from the result.
std::map<QString, QStringList> ParseDescriptions(const QString &text, const std::vector<ReferenceEntry> &entries)
{
    std::map<QString, QStringList> texts;
    std::map<QString, qsizetype> headerLine;
    QString code;          // the record being read
    qsizetype order = -1;  // its place among the entries
    qsizetype emptyRun = 0;
    // Runs when a new header or the end is reached: a section must hold at least one paragraph,
    // and the error points at its header line.
    const auto finishRecord = [&] {
        if (!code.isEmpty() && texts[code].isEmpty())
            throw lineError(headerLine[code], code + QStringLiteral(" has no text"));
    };
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 1; n <= lines.size(); ++n) {
        QString line = lines[n - 1];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QLatin1String("## "))) {
            finishRecord();
            // The code is everything after "## ", compared exactly, so a trailing space makes it
            // unknown.
            code = line.mid(3);
            const auto found = findEntry(entries, code);
            if (found == entries.end())
                throw lineError(n, QStringLiteral("«%1» is not a code of etable.csv").arg(code));
            if (headerLine.count(code))
                throw lineError(n, QStringLiteral("%1 again (first at line %2)").arg(code).arg(headerLine[code]));
            const qsizetype place = found - entries.begin();
            // After the entry at index 5, one at index 3 fails and one at 7 passes; equal places
            // cannot occur, since a repeat was caught above.
            if (place < order)
                throw lineError(n, QStringLiteral("%1 is out of the order of etable.csv").arg(code));
            order = place;
            headerLine[code] = n;
            texts.emplace(code, QStringList());
            emptyRun = 0;
            continue;
        }
        // Whitespace is trimmed before every test, so an indented "- item" still counts as markup
        // and a line of spaces counts as empty.
        const QString paragraph = line.trimmed();
        if (paragraph.isEmpty()) {
            ++emptyRun;
            continue;
        }
        if (code.isEmpty())
            throw lineError(n, QStringLiteral("text before the first «## CODE» line"));
        if (paragraph.startsWith(u'#') || paragraph.startsWith(QLatin1String("- "))
            || paragraph.startsWith(QLatin1String("* ")))
            throw lineError(n, QStringLiteral("Markdown markup; a record holds plain paragraphs"));
        QStringList &paragraphs = texts[code];
        // The emptyRun checks apply only between paragraphs, so any number of blank lines may
        // follow a header or end a section; two text lines in a row fail here, and two blank lines
        // between paragraphs fail the next check.
        if (!paragraphs.isEmpty() && emptyRun == 0)
            throw lineError(n, QStringLiteral("a paragraph is one line; separate paragraphs with one empty line"));
        if (!paragraphs.isEmpty() && emptyRun > 1)
            throw lineError(n, QStringLiteral("paragraphs are separated by exactly one empty line"));
        // The limit counts UTF-16 units of the trimmed paragraph.
        if (paragraph.size() > MaxParagraph)
            throw lineError(n, QStringLiteral("a paragraph of more than %1 characters").arg(MaxParagraph));
        paragraphs << paragraph;
        emptyRun = 0;
    }
    finishRecord();
    return texts;
}

// Walks the entries and the status records in step: each non-family entry takes the next record,
// which must carry its own code, and families take none. Missing, leftover, short or mismatched
// records throw. Entries before the failing one keep the rulings already written.
void ReadStatuses(const QString &text, std::vector<ReferenceEntry> &entries)
{
    const std::vector<QStringList> records = parseCsv(text);
    if (records.empty() || records.front() != StatusHeader)
        throw std::runtime_error("the header must be: " + StatusHeader.join(u',').toStdString());
    size_t next = 1; // the record that the next entry needs
    for (ReferenceEntry &entry : entries) {
        if (entry.IsFamily())
            continue;
        const qsizetype line = qsizetype(next + 1);
        if (next >= records.size())
            throw lineError(line, entry.code + QStringLiteral(" has no status"));
        const QStringList &r = records[next++];
        if (r.size() != StatusHeader.size())
            throw lineError(line, QStringLiteral("expected %1 fields").arg(StatusHeader.size()));
        if (r[0] != entry.code)
            throw lineError(line, QStringLiteral("«%1» where the list has %2 (one row a record, in its order, "
                                                 "none for a family)")
                                      .arg(r[0], entry.code));
        for (int where = 0; where < JurisdictionCount; ++where) {
            Ruling &ruling = entry.rulings[size_t(where)];
            ruling.decision = decisionOf(r[1 + 2 * where], line);
            ruling.reference = r[2 + 2 * where];
            const bool decided = ruling.decision != Decision::Unchecked;
            // A decision needs a reference and Unchecked must have none; decided equals isEmpty in
            // exactly those two wrong cases.
            if (decided == ruling.reference.isEmpty())
                throw lineError(line, decided ? QStringLiteral("a decision needs its act and part")
                                              : QStringLiteral("an unchecked status has no reference"));
        }
    }
    // Any record left over once every entry is served belongs to no entry of the list.
    if (next < records.size())
        throw lineError(qsizetype(next + 1), QStringLiteral("«%1» is not a record of the list").arg(records[next][0]));
}

QString StatusOf(const ReferenceEntry &entry)
{
    // Any permission wins: the badge lists the permitting jurisdictions in Jurisdiction order,
    // whatever the others say, so RU permitted, EU refused and US unchecked gives RU's short name
    // alone. Only when none permits does refusal show: three refusals give NowherePermitted, one
    // or two give NotIn plus their names, and nothing decided gives NoData.
    QStringList permitted;
    QStringList notPermitted;
    for (int where = 0; where < JurisdictionCount; ++where) {
        const Decision decision = entry.rulings[size_t(where)].decision;
        if (decision == Decision::Permitted)
            permitted << ShortNames[size_t(where)];
        else if (decision == Decision::NotPermitted)
            notPermitted << ShortNames[size_t(where)];
    }
    if (!permitted.isEmpty())
        return permitted.join(QStringLiteral(", "));
    if (notPermitted.size() == JurisdictionCount)
        return NowherePermitted;
    if (!notPermitted.isEmpty())
        return NotIn + notPermitted.join(QStringLiteral(", "));
    return NoData;
}

QString FamilyStatusOf(const QStringList &memberStatuses)
{
    // An empty list gives Varies, as does any badge that differs from the first.
    const bool common = !memberStatuses.isEmpty()
                        && std::all_of(memberStatuses.begin(), memberStatuses.end(),
                                       [&](const QString &s) { return s == memberStatuses.front(); });
    return common ? memberStatuses.front() : Varies;
}

// Feeds all 27 combinations of three decisions over three jurisdictions through StatusOf and keeps
// each of the 15 distinct badges once, in first-seen order, then adds Varies; this is every badge
// StatusOf or FamilyStatusOf can return.
QStringList AllStatuses()
{
    // Permitted first, so that the widest permissions lead.
    static constexpr std::array<Decision, 3> decisions{Decision::Permitted, Decision::Unchecked,
                                                       Decision::NotPermitted};
    ReferenceEntry entry;
    QStringList statuses;
    for (const Decision ru : decisions) {
        for (const Decision eu : decisions) {
            for (const Decision us : decisions) {
                // StatusOf reads only decisions, so the references stay empty.
                entry.rulings = {Ruling{ru, {}}, Ruling{eu, {}}, Ruling{us, {}}};
                const QString status = StatusOf(entry);
                if (!statuses.contains(status))
                    statuses << status;
            }
        }
    }
    statuses << Varies;
    return statuses;
}

QString DataDate(const QString &version)
{
    // Exactly four digits, a dot and two digits; a one-digit month, or a two-digit one outside 01
    // to 12, throws.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d{2})$"));
    static const QStringList months{"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                    "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    const QRegularExpressionMatch match = form.match(version);
    // A failed match yields month 0, so both kinds of bad version share one error.
    const int month = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (month < 1 || month > 12)
        throw std::runtime_error("the version must read YEAR.MONTH, e.g. 2026.12, not " + version.toStdString());
    // The result is the lower-case month name, the year and an abbreviation for "year".
    return months[month - 1] + u' ' + match.captured(1) + QStringLiteral(" г.");
}

std::vector<EtableRow> AssembleEtable(const std::vector<ReferenceEntry> &entries,
                                      const std::map<QString, QStringList> &texts, const QString &version)
{
    // One row per entry, in the entries' order. A family's badge comes from its members' own
    // StatusOf badges, and each member adds a line with its title and badge to the family's
    // description. A code with no description section gets no text paragraphs, not an error.
    std::vector<EtableRow> rows;
    for (const ReferenceEntry &entry : entries) {
        QString status;
        QStringList memberLines;
        if (entry.IsFamily()) {
            QStringList memberStatuses;
            for (const QString &member : entry.members) {
                // Dereferenced without a check: entries must have passed checkFamilies, as
                // ParseReferenceCsv's have, which proves every member is a record of the list.
                const ReferenceEntry &found = *findEntry(entries, member);
                memberStatuses << StatusOf(found);
                memberLines << member + QStringLiteral(" — ") + found.title + QStringLiteral(": статус «")
                                   + memberStatuses.back() + QStringLiteral("».");
            }
            status = FamilyStatusOf(memberStatuses);
        } else {
            status = StatusOf(entry);
        }
        const auto text = texts.find(entry.code);
        rows.push_back({entry.code, entry.title, status, commentsOf(entry),
                        descriptionOf(entry, status, text == texts.end() ? QStringList() : text->second,
                                      memberLines, version)});
    }
    return rows;
}
