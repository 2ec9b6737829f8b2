/*
 * Maps the font families that templates name to families this machine can lay out, and applies
 * that mapping to text documents. resolve trims and lower-cases the name as a cache key and stores
 * lookUp's answer under a mutex, so each name is checked against the font database once per
 * process. layoutFont and apply both go through resolve. apply rewrites the families of each
 * block's character format, and of each fragment whose resolved list differs from the list it
 * names.
 */
#include "FontFamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <mutex>

namespace Rpt::FontFamilies {

namespace {

// Not user text: font family names.
const QString sans = QStringLiteral("Liberation Sans");
const QString serif = QStringLiteral("Liberation Serif");
const QString mono = QStringLiteral("Liberation Mono");

const QHash<QString, QString> &substitutes()
{
    // A function-local static is initialised once, even when several threads call it first.
    static const QHash<QString, QString> table = {
        {QStringLiteral("arial"), sans},
        {QStringLiteral("helvetica"), sans},
        {QStringLiteral("sans-serif"), sans},
        {QStringLiteral("sans serif"), sans},
        {QStringLiteral("times new roman"), serif},
        {QStringLiteral("times"), serif},
        {QStringLiteral("serif"), serif},
        {QStringLiteral("courier new"), mono},
        {QStringLiteral("courier"), mono},
        {QStringLiteral("monospace"), mono},
    };
    return table;
}

std::mutex cacheMutex;
// Entries are never removed, so an answer stays for the rest of the process.
QHash<QString, QString> cache; // by lower-case family; guarded by cacheMutex

QString lookUp(const QString &key, const QString &family)
{
    // A known name becomes its substitute only if the substitute is installed; otherwise the
    // trimmed name is kept as written, so "Arial" stays "Arial" on a machine without Liberation
    // Sans.
    const QString substitute = substitutes().value(key);
    if (!substitute.isEmpty())
        return QFontDatabase::hasFamily(substitute) ? substitute : family;
    // An unknown name is kept if it is installed, or if Liberation Sans is missing too; otherwise,
    // for example for a missing "Foo", it becomes Liberation Sans.
    if (QFontDatabase::hasFamily(family) || !QFontDatabase::hasFamily(sans))
        return family;
    return sans;
}

QStringList resolveAll(const QStringList &families)
{
    QStringList resolved;
    for (const QString &family : families) {
        const QString name = resolve(family);
        // Duplicates collapse, so ["Arial", "Helvetica"] resolves to the single entry Liberation
        // Sans.
        if (!resolved.contains(name))
            resolved.append(name);
    }
    return resolved;
}

// The families a text format names, in either property; empty for none.
QStringList namedFamilies(const QTextFormat &format)
{
    // The families list takes precedence over the single family property.
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        return families;
    const QString family = format.stringProperty(QTextFormat::FontFamily);
    return family.isEmpty() ? QStringList() : QStringList{family};
}

void setFamilies(QTextCharFormat &format, const QStringList &families)
{
    format.setProperty(QTextFormat::FontFamilies, families);
    // The single family property is overwritten only when the format already has it. Callers
    // always pass a non-empty list, so first() is valid.
    if (format.hasProperty(QTextFormat::FontFamily))
        format.setProperty(QTextFormat::FontFamily, families.first());
}

} // namespace

QString resolve(const QString &family)
{
    const QString trimmed = family.trimmed();
    const QString key = trimmed.toLower();
    // The lock is held through lookUp as well, so concurrent first lookups run one at a time and
    // insert once.
    const std::lock_guard lock(cacheMutex);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, lookUp(key, trimmed));
    return *it;
}

QFont layoutFont(const QString &family, qreal pointSize)
{
    QFont font;
    font.setFamilies({resolve(family)});
    font.setPointSizeF(pointSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void apply(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        const QStringList blockFamilies = namedFamilies(block.charFormat());
        // The block's own character format, which an empty block relies on, is rewritten as a
        // whole through setBlockCharFormat.
        if (!blockFamilies.isEmpty()) {
            QTextCharFormat format = block.charFormat();
            setFamilies(format, resolveAll(blockFamilies));
            cursor.setBlockCharFormat(format);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QStringList families = namedFamilies(fragment.charFormat());
            if (families.isEmpty())
                continue;
            const QStringList resolved = resolveAll(families);
            // Fragments whose families are already resolved are left untouched.
            if (resolved == families)
                continue;
            // A fresh format carrying only the family list is merged, so the fragment's other
            // properties stay as they were.
            QTextCharFormat format;
            setFamilies(format, resolved);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
    }
}

} // namespace Rpt::FontFamilies
