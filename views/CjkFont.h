#pragma once
// The Song/Ming CJK font of the views and the main window.
//
// SimSun ("宋体") when it is really installed (the family Qt resolves to is checked, since a
// missing family silently resolves to a Latin font); else Debian's "AR PL UMing" (a Ming face);
// else the first installed family that writes Chinese. Never a Latin font when any CJK font
// exists, so Chinese texts never show as empty boxes and the metrics are those of a CJK face.

#include <QFont>
#include <QString>

namespace talvex::views {

/// The CJK Song/Ming font at pointSize points, normal weight.
QFont SongFont(int pointSize);

/// True when family is installed and writes Chinese (simplified or traditional).
bool IsCjkFamily(const QString& family);

}  // namespace talvex::views
