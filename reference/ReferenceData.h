#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

// Where a shopper may meet the additive: Russia (the Eurasian Economic
// Union), the European Union and the United States, in this order.
enum Jurisdiction { Russia, Union, States };
constexpr int JurisdictionCount = 3;

// What the acts of one jurisdiction say of an additive, as decided in
// status.csv: only a decision two independent checks agree on is recorded.
enum class Decision { Unchecked, Permitted, NotPermitted };

struct Ruling
{
    Decision decision = Decision::Unchecked;
    QString reference; // the act and its part, as the description prints it; empty when unchecked
};

// One record of the reference list as written in etable.csv.
struct ReferenceEntry
{
    QString code;
    QString title;    // the Russian name
    QString nameEn;   // the English name(s); empty for a family record
    QString function; // the Russian function; empty where nothing is known
    QString functionNote; // why the function departs from the list's, or empty
    QString addedBy;      // for a code the list lacks: the regulation that put it on the Union list
    QString remark;       // any other correction of the list (a miscopied name ...)
    QStringList members;  // for a family record: the lettered codes it groups
    std::array<Ruling, JurisdictionCount> rulings; // from status.csv; none for a family

    bool IsFamily() const { return !members.isEmpty(); }
};

// Parses the CSV (header code,title,name_en,comments,function_note,added_by,
// members,remark; RFC 4180 quoting). Throws std::runtime_error naming the
// line of a malformed record, including a family whose members are not
// records of the list.
std::vector<ReferenceEntry> ParseReferenceCsv(const QString &text);

// Reads status.csv (header code,ru,ru_ref,eu,eu_ref,us,us_ref; decisions
// permitted, not_permitted or unchecked) into the entries' rulings: one row
// for every record that is not a family, in the order of the entries; a
// decision needs its reference and «unchecked» has none. Throws
// std::runtime_error naming the line that breaks a rule.
void ReadStatuses(const QString &text, std::vector<ReferenceEntry> &entries);

// The texts of descriptions.md by code: one record per "## CODE" line, in
// the order of `entries`, its paragraphs one line each, separated by exactly
// one empty line. Throws std::runtime_error naming the line that breaks a rule.
std::map<QString, QStringList> ParseDescriptions(const QString &text, const std::vector<ReferenceEntry> &entries);

// The status badge, short enough for the detail window's status field:
// where the additive is permitted («РФ, ЕС, США» …); where nothing is
// permitted, where it is not («Не в ЕС» …, «Запрещена» when in all three);
// «Нет данных» when nothing is decided.
QString StatusOf(const ReferenceEntry &entry);
QString FamilyStatusOf(const QStringList &memberStatuses);
// Every badge the rulings can give, and «Разные» for a family.
QStringList AllStatuses();

// "2026.12" → "декабрь 2026 г."; throws for any other form.
QString DataDate(const QString &version);

// One row of etable as the program reads it.
struct EtableRow
{
    QString code;
    QString title;
    QString status;
    QString comments;
    QString descr;
};

// Every row of etable, in the order of `entries`: our text where
// descriptions.md has one, then what the list's data say.
std::vector<EtableRow> AssembleEtable(const std::vector<ReferenceEntry> &entries,
                                      const std::map<QString, QStringList> &texts, const QString &version);
