#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// One record of the reference list as written in etable.csv.
struct ReferenceEntry
{
    QString code;
    QString title;    // the Russian name
    QString nameEn;   // the English name(s); empty for a family record
    QString function; // the Russian function; empty where nothing is known
    bool eu = false;  // approved in the European Union
    bool us = false;  // approved in the United States
    // Why a flag says what it says where that is not simply the list's flag:
    // a later change or a correction, with its reference.
    QString euNote;
    QString usNote;
    QString functionNote; // why the function departs from the list's, or empty
    QString addedBy;      // for a code the list lacks: the regulation that put it on the Union list
    QString remark;       // any other correction of the list (a miscopied name ...)
    QStringList members;  // for a family record: the lettered codes it groups

    bool IsFamily() const { return !members.isEmpty(); }
};

// Parses the CSV (header code,title,name_en,comments,eu,us,eu_note,us_note,
// function_note,added_by,members,remark; RFC 4180 quoting). Throws
// std::runtime_error naming the line of a malformed record, including a
// family whose members are not records of the list.
std::vector<ReferenceEntry> ParseReferenceCsv(const QString &text);

// The texts of descriptions.md by code: one record per "## CODE" line, in
// the order of `entries`, its paragraphs one line each, separated by exactly
// one empty line. Throws std::runtime_error naming the line that breaks a rule.
std::map<QString, QStringList> ParseDescriptions(const QString &text, const std::vector<ReferenceEntry> &entries);

// The status texts, short enough for the detail window's status field.
QString StatusOf(const ReferenceEntry &entry);
QString FamilyStatusOf(const QStringList &memberStatuses);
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
