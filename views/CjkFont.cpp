// Choosing the CJK font by the family Qt actually resolves, not by the name asked for.

#include "CjkFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace talvex::views {

namespace {

// Song/Ming faces in order of preference: the Windows face, then Debian's Ming faces.
const QStringList& PreferredFamilies() {
    static const QStringList families = {
        QStringLiteral("SimSun"),           QString::fromUtf8("宋体"),
        QStringLiteral("NSimSun"),          QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL UMing TW"),   QStringLiteral("AR PL UMing HK"),
        QStringLiteral("AR PL SungtiL GB"),
    };
    return families;
}

QFont FontOf(const QString& family, int pointSize) {
    QFont font(family, pointSize);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

bool Resolves(const QFont& font, const QString& family) {
    const QString resolved = QFontInfo(font).family();
    return resolved.compare(family, Qt::CaseInsensitive) == 0 ||
           (family == QString::fromUtf8("宋体") &&
            resolved.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0);
}

}  // namespace

bool IsCjkFamily(const QString& family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::SimplifiedChinese) ||
           systems.contains(QFontDatabase::TraditionalChinese);
}

QFont SongFont(int pointSize) {
    for (const QString& family : PreferredFamilies()) {
        const QFont font = FontOf(family, pointSize);
        if (Resolves(font, family) && IsCjkFamily(QFontInfo(font).family())) return font;
    }
    for (const auto system :
         {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese}) {
        for (const QString& family : QFontDatabase::families(system)) {
            const QFont font = FontOf(family, pointSize);
            if (Resolves(font, family)) return font;
        }
    }
    return FontOf(QStringLiteral("SimSun"), pointSize);  // no CJK font installed at all
}

}  // namespace talvex::views
