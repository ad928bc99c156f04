#include "reference/ReferenceData.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

const QStringList Header{"code",          "title",    "name_en", "comments", "eu",      "us",
                         "eu_note",       "us_note",  "function_note",       "added_by", "members",
                         "remark"};

// Paragraphs longer than this no longer read as one thought in the memo.
constexpr qsizetype MaxParagraph = 500;

// Both fit the detail window's 87-pixel status field.
const QString NoData = QStringLiteral("Нет данных");
const QString Varies = QStringLiteral("Разные");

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
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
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
    if (quoted)
        throw std::runtime_error("unterminated quoted field");
    if (fieldStarted || !field.isEmpty() || !record.isEmpty()) {
        record << field;
        records.push_back(record);
    }
    return records;
}

bool flag(const QString &value, size_t line)
{
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    throw lineError(qsizetype(line), QStringLiteral("a flag must be 0 or 1"));
}

std::vector<ReferenceEntry>::const_iterator findEntry(const std::vector<ReferenceEntry> &entries, const QString &code)
{
    return std::find_if(entries.begin(), entries.end(), [&](const ReferenceEntry &e) { return e.code == code; });
}

// A family groups the lettered codes of its own number (E150 → E150a …),
// each a record of the list, so its status can be worked out from theirs.
void checkFamilies(const std::vector<ReferenceEntry> &entries)
{
    static const QRegularExpression letters(QStringLiteral("^[a-z]+$"));
    for (size_t i = 0; i < entries.size(); ++i) {
        const ReferenceEntry &family = entries[i];
        const qsizetype line = qsizetype(i) + 2; // after the header, one record a line
        for (const QString &member : family.members) {
            if (!member.startsWith(family.code) || !letters.match(member.mid(family.code.size())).hasMatch())
                throw lineError(line, member + QStringLiteral(" is not a lettered code of ") + family.code);
            const auto found = findEntry(entries, member);
            if (found == entries.end() || found->IsFamily())
                throw lineError(line, member + QStringLiteral(" is not a record of the list"));
        }
    }
}

QString lowerFirst(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toLower() + text.mid(1);
}

QString sentence(const QString &text)
{
    return text.endsWith(u'.') ? text : text + u'.';
}

// A flag says "есть"; a missing one only that the list records no approval,
// unless a note documents it ("нет") or the code is not from the list at all.
QString approval(const ReferenceEntry &entry, bool approved, const QString &note)
{
    const QString text = approved                ? QStringLiteral("есть")
                         : !note.isEmpty()         ? QStringLiteral("нет")
                         : entry.addedBy.isEmpty() ? QStringLiteral("в списке не отмечено")
                                                   : QStringLiteral("не указано");
    return note.isEmpty() ? text + u'.' : text + QStringLiteral(" — ") + sentence(note);
}

QString statusRemark(const ReferenceEntry &entry, const QString &status)
{
    if (entry.IsFamily()) {
        return status == Varies
                   ? QStringLiteral("Статус группы «%1»: у её добавок разные статусы.").arg(status)
                   : QStringLiteral("Статус группы «%1» — общий для всех её добавок.").arg(status);
    }
    if (status != NoData)
        return {};
    const bool documentedNo = !entry.euNote.isEmpty() || !entry.usNote.isEmpty();
    return documentedNo ? QStringLiteral("Статус «%1»: одобрение не отмечено ни в ЕС, ни в США.").arg(status)
                        : QStringLiteral("Статус «%1»: в исходном списке не отмечено одобрение ни в ЕС, ни в США; "
                                         "это не значит, что добавка запрещена.")
                              .arg(status);
}

QString commentsOf(const ReferenceEntry &entry)
{
    QString comments = entry.function.isEmpty() ? QStringLiteral("Назначение в исходном списке не указано.")
                                                 : entry.function;
    if (entry.IsFamily()) {
        comments += QStringLiteral("\nДобавки группы: ") + entry.members.join(QStringLiteral(", "))
                    + QStringLiteral(". Каждую можно найти по названию кнопкой «Поиск».");
    }
    return comments;
}

QString descriptionOf(const ReferenceEntry &entry, const QString &status, const QStringList &text,
                      const QString &version)
{
    QStringList lines;
    lines << entry.code + QStringLiteral(" — ") + sentence(entry.title) << QString();
    if (!text.isEmpty())
        lines << text.join(QStringLiteral("\n\n")) << QString();
    if (!entry.nameEn.isEmpty())
        lines << QStringLiteral("Английское название: ") + sentence(entry.nameEn);
    lines << (entry.function.isEmpty() ? QStringLiteral("Назначение: в исходном списке не указано.")
                                       : QStringLiteral("Назначение: ") + sentence(lowerFirst(entry.function)));
    if (!entry.functionNote.isEmpty())
        lines << QStringLiteral("Назначение исправлено: ") + sentence(entry.functionNote);
    if (!entry.IsFamily()) {
        lines << QStringLiteral("Одобрение в Европейском союзе: ") + approval(entry, entry.eu, entry.euNote);
        lines << QStringLiteral("Одобрение в США: ") + approval(entry, entry.us, entry.usNote);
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
    if (records.empty() || records.front() != Header)
        throw std::runtime_error("the header must be: " + Header.join(u',').toStdString());
    std::vector<ReferenceEntry> entries;
    for (size_t i = 1; i < records.size(); ++i) {
        const QStringList &r = records[i];
        if (r.size() != Header.size())
            throw lineError(qsizetype(i + 1), QStringLiteral("expected %1 fields").arg(Header.size()));
        ReferenceEntry entry{r[0], r[1], r[2], r[3], false, false, r[6], r[7], r[8], r[9], r[11],
                             r[10].split(u' ', Qt::SkipEmptyParts)};
        if (entry.IsFamily()) {
            if (!r[4].isEmpty() || !r[5].isEmpty())
                throw lineError(qsizetype(i + 1), QStringLiteral("a family takes its status from its members, "
                                                                 "so its flags stay empty"));
        } else {
            entry.eu = flag(r[4], i + 1);
            entry.us = flag(r[5], i + 1);
        }
        entries.push_back(entry);
    }
    checkFamilies(entries);
    return entries;
}

std::map<QString, QStringList> ParseDescriptions(const QString &text, const std::vector<ReferenceEntry> &entries)
{
    std::map<QString, QStringList> texts;
    std::map<QString, qsizetype> headerLine;
    QString code;          // the record being read
    qsizetype order = -1;  // its place among the entries
    qsizetype emptyRun = 0;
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
            code = line.mid(3);
            const auto found = findEntry(entries, code);
            if (found == entries.end())
                throw lineError(n, QStringLiteral("«%1» is not a code of etable.csv").arg(code));
            if (headerLine.count(code))
                throw lineError(n, QStringLiteral("%1 again (first at line %2)").arg(code).arg(headerLine[code]));
            const qsizetype place = found - entries.begin();
            if (place < order)
                throw lineError(n, QStringLiteral("%1 is out of the order of etable.csv").arg(code));
            order = place;
            headerLine[code] = n;
            texts.emplace(code, QStringList());
            emptyRun = 0;
            continue;
        }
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
        if (!paragraphs.isEmpty() && emptyRun == 0)
            throw lineError(n, QStringLiteral("a paragraph is one line; separate paragraphs with one empty line"));
        if (!paragraphs.isEmpty() && emptyRun > 1)
            throw lineError(n, QStringLiteral("paragraphs are separated by exactly one empty line"));
        if (paragraph.size() > MaxParagraph)
            throw lineError(n, QStringLiteral("a paragraph of more than %1 characters").arg(MaxParagraph));
        paragraphs << paragraph;
        emptyRun = 0;
    }
    finishRecord();
    return texts;
}

QString StatusOf(const ReferenceEntry &entry)
{
    if (entry.eu && entry.us)
        return QStringLiteral("ЕС и США");
    if (entry.eu)
        return QStringLiteral("ЕС");
    if (entry.us)
        return QStringLiteral("США");
    return NoData;
}

QString FamilyStatusOf(const QStringList &memberStatuses)
{
    const bool common = !memberStatuses.isEmpty()
                        && std::all_of(memberStatuses.begin(), memberStatuses.end(),
                                       [&](const QString &s) { return s == memberStatuses.front(); });
    return common ? memberStatuses.front() : Varies;
}

QStringList AllStatuses()
{
    ReferenceEntry entry;
    QStringList statuses;
    for (const auto &[eu, us] : {std::pair(true, true), std::pair(true, false), std::pair(false, true),
                                 std::pair(false, false)}) {
        entry.eu = eu;
        entry.us = us;
        statuses << StatusOf(entry);
    }
    statuses << FamilyStatusOf({statuses[1], statuses[2]});
    return statuses;
}

QString DataDate(const QString &version)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d{2})$"));
    static const QStringList months{"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                    "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    const QRegularExpressionMatch match = form.match(version);
    const int month = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (month < 1 || month > 12)
        throw std::runtime_error("the version must read YEAR.MONTH, e.g. 2026.12, not " + version.toStdString());
    return months[month - 1] + u' ' + match.captured(1) + QStringLiteral(" г.");
}

std::vector<EtableRow> AssembleEtable(const std::vector<ReferenceEntry> &entries,
                                      const std::map<QString, QStringList> &texts, const QString &version)
{
    std::vector<EtableRow> rows;
    for (const ReferenceEntry &entry : entries) {
        QString status;
        if (entry.IsFamily()) {
            QStringList memberStatuses;
            for (const QString &member : entry.members)
                memberStatuses << StatusOf(*findEntry(entries, member));
            status = FamilyStatusOf(memberStatuses);
        } else {
            status = StatusOf(entry);
        }
        const auto text = texts.find(entry.code);
        rows.push_back({entry.code, entry.title, status, commentsOf(entry),
                        descriptionOf(entry, status, text == texts.end() ? QStringList() : text->second, version)});
    }
    return rows;
}
