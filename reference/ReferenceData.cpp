#include "reference/ReferenceData.h"

#include <QStringList>

#include <stdexcept>

namespace {

const QStringList Header{"code", "title", "name_en", "comments", "eu", "us", "note"};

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
    throw std::runtime_error("line " + std::to_string(line) + ": a flag must be 0 or 1");
}

QString lowerFirst(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toLower() + text.mid(1);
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
            throw std::runtime_error("line " + std::to_string(i + 1) + ": expected 7 fields");
        entries.push_back({r[0], r[1], r[2], r[3], flag(r[4], i + 1), flag(r[5], i + 1), r[6]});
    }
    return entries;
}

QString StatusOf(const ReferenceEntry &entry)
{
    if (entry.eu && entry.us)
        return QStringLiteral("ЕС и США");
    if (entry.eu)
        return QStringLiteral("ЕС");
    if (entry.us)
        return QStringLiteral("США");
    return QStringLiteral("Не одобрена");
}

QStringList AllStatuses()
{
    return {StatusOf({{}, {}, {}, {}, true, true, {}}), StatusOf({{}, {}, {}, {}, true, false, {}}),
            StatusOf({{}, {}, {}, {}, false, true, {}}), StatusOf({})};
}

QString CommentsOf(const ReferenceEntry &entry)
{
    return entry.function.isEmpty() ? QStringLiteral("Назначение в исходном списке не указано.")
                                    : entry.function;
}

QString DescriptionOf(const ReferenceEntry &entry, const QString &version)
{
    // A missing flag means only that the list records no approval there; a
    // note's later change turns that into a plain "no".
    const QString absent = entry.note.isEmpty() ? QStringLiteral("в списке не отмечено") : QStringLiteral("нет");
    QStringList lines;
    lines << entry.code + QStringLiteral(" — ") + entry.title + QLatin1Char('.');
    lines << QString();
    lines << QStringLiteral("Английское название: ") + entry.nameEn + QLatin1Char('.');
    lines << (entry.function.isEmpty() ? QStringLiteral("Назначение: в исходном списке не указано.")
                                       : QStringLiteral("Назначение: ") + lowerFirst(entry.function) + QLatin1Char('.'));
    lines << QStringLiteral("Одобрение в Европейском союзе: ") + (entry.eu ? QStringLiteral("есть") : absent)
                 + QLatin1Char('.');
    lines << QStringLiteral("Одобрение в США: ") + (entry.us ? QStringLiteral("есть") : absent) + QLatin1Char('.');
    if (!entry.note.isEmpty())
        lines << QStringLiteral("Изменение: ") + entry.note;
    lines << QString();
    lines << QStringLiteral("Источник: список пищевых добавок food-e, версия 1.0.21 (лицензия MIT); "
                            "русский текст — Zolvin, данные версии ")
                 + version + QStringLiteral(" (декабрь 2026 г.).");
    return lines.join(QLatin1Char('\n'));
}
