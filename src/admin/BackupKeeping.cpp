/*
 * Finds backups the program named itself beside a newly written one and deletes those of the same
 * kind whose day, read from the file name, falls before the kept window. kindOf takes the kind
 * from the new backup's name, and dayOf then matches every file in the folder against that one
 * kind only.
 */
#include "admin/BackupKeeping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace BackupKeeping {

namespace {

// "pos-<kind>-2026-12-10-153000.bak", or "…-153000-2.bak" for a second one in the same second.
QRegularExpression namePattern(const QString& kind)
{
    // The kind is escaped so that any characters in a label match as plain text.
    return QRegularExpression(
        QStringLiteral("^pos-%1-(\\d{4}-\\d{2}-\\d{2})-\\d{6}(-\\d+)?\\.bak$").arg(QRegularExpression::escape(kind)));
}

// "pos-<kind>-…": the kind of a name the program gave, empty for any other name.
QString kindOf(const QString& fileName)
{
    static const QRegularExpression any(QStringLiteral("^pos-(.+)-\\d{4}-\\d{2}-\\d{2}-\\d{6}(-\\d+)?\\.bak$"));
    const QRegularExpressionMatch m = any.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

QDate dayOf(const QString& fileName, const QString& kind)
{
    if (kind.isEmpty())
        return QDate();
    const QRegularExpressionMatch m = namePattern(kind).match(fileName);
    if (!m.hasMatch())
        return QDate();
    return QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
}

QStringList expired(const QStringList& fileNames, const QString& kind, const QDate& today, int days)
{
    QStringList out;
    if (!today.isValid() || days < 1)
        return out;
    // With days = 30, firstKept is today minus 29, so today and the 29 days before stay; with days
    // = 1 only today stays.
    const QDate firstKept = today.addDays(-(days - 1));
    for (const QString& name : fileNames) {
        const QDate day = dayOf(name, kind);
        if (day.isValid() && day < firstKept)
            out << name;
    }
    return out;
}

QStringList pruneBeside(const QString& newBackup, const QDate& today, QStringList* failed)
{
    const QFileInfo info(newBackup);
    const QString kind = kindOf(info.fileName());
    QStringList removed;
    // A name the program did not give, or a missing file, removes nothing.
    if (kind.isEmpty() || !info.exists())
        return removed;
    const QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList({QStringLiteral("pos-*.bak")}, QDir::Files);
    for (const QString& name : expired(names, kind, today)) {
        // The new backup itself is always spared, even when a wrong clock dated it into the
        // expired range.
        if (name == info.fileName())
            continue;
        if (QFile::remove(folder.filePath(name)))
            removed << name;
        else if (failed)
            *failed << name;
    }
    return removed;
}

} // namespace BackupKeeping
