#pragma once

#include <QString>

#include <vector>

// One record of the reference list as written in etable.csv.
struct ReferenceEntry
{
    QString code;
    QString title;    // the Russian name
    QString nameEn;   // the English name(s) of the source list
    QString function; // the Russian function; empty where the list gives none
    bool eu = false;  // approved in the European Union
    bool us = false;  // approved in the United States
    QString note;     // a documented later change of status, or empty
};

// Parses the CSV (header code,title,name_en,comments,eu,us,note; RFC 4180
// quoting). Throws std::runtime_error naming the line of a malformed record.
std::vector<ReferenceEntry> ParseReferenceCsv(const QString &text);

// The status texts, short enough for the detail window's status field.
QString StatusOf(const ReferenceEntry &entry);
QStringList AllStatuses();

QString CommentsOf(const ReferenceEntry &entry);
QString DescriptionOf(const ReferenceEntry &entry, const QString &version);
