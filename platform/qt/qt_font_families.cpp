#include "platform/qt/qt_font_families.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace vaelo::platform::qt {
namespace {

bool HaveGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Only the list shows the Hebrew mark; the lookup needs the names alone, and asking for the
// writing systems of every family costs more than the lookup itself.
std::vector<FontFamily> Families(bool withCharset = true) {
    std::vector<FontFamily> families;
    if (!HaveGuiApplication()) return families;
    const QStringList names = QFontDatabase::families();
    families.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        const bool hebrew =
            withCharset && QFontDatabase::writingSystems(name).contains(QFontDatabase::Hebrew);
        families.push_back({name.toStdU16String(), hebrew ? kHebrewCharset : 0});
    }
    return families;
}

std::u16string ComputeDefault() {
    // The preferred faces are asked for by name: listing every installed family costs start-up
    // time, so that happens only when none of them is there.
    for (const char16_t* preferred : {u"David CLM", u"Frank Ruehl CLM", u"Nachlieli CLM", u"Miriam CLM"}) {
        const QString name = QString::fromStdU16String(preferred);
        if (QFontDatabase::hasFamily(name) && QFontDatabase::writingSystems(name).contains(QFontDatabase::Hebrew))
            return preferred;
    }
    const std::vector<FontFamily> families = Families();
    const FontFamily* first = nullptr;
    for (const FontFamily& f : families)
        if (f.charset == kHebrewCharset && (!first || FaceNameLess(f.faceName, first->faceName)))
            first = &f;
    return first ? first->faceName : u"DejaVu Sans";
}

}  // namespace

std::vector<FontFamily> QtFontFamilies::Installed() { return Families(); }

std::u16string QtFontFamilies::DefaultFace() { return DefaultFamily().toStdU16String(); }

std::u16string QtFontFamilies::Resolve(const std::u16string& face) {
    return ResolveFamily(face).toStdU16String();
}

QString DefaultFamily() {
    // The desktop's families do not change under a running program (Qt reads them once), so
    // the default is worked out once, once there is an application to ask.
    static QString family;
    if (family.isEmpty() && HaveGuiApplication()) family = QString::fromStdU16String(ComputeDefault());
    return family.isEmpty() ? QStringLiteral("DejaVu Sans") : family;
}

QString ResolveFamily(const std::u16string& face) {
    // Every font a view makes asks again, so the last answer is kept.
    static std::u16string lastFace;
    static QString lastFamily;
    const std::u16string wanted = face.substr(0, face.find(char16_t{0}));
    if (!lastFamily.isEmpty() && wanted == lastFace) return lastFamily;
    const QString family = QString::fromStdU16String(
        ResolveFace(Families(false), wanted, DefaultFamily().toStdU16String()));
    if (HaveGuiApplication()) {
        lastFace = wanted;
        lastFamily = family;
    }
    return family;
}

}  // namespace vaelo::platform::qt
