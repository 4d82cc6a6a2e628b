#include "fonts.h"

#include <QFont>
#include <QStringList>

namespace forms {

void installFontSubstitutes()
{
    static const bool installed = [] {
        // Tahoma is a narrow humanist sans; Verdana is the wide one DejaVu Sans descends from.
        QFont::insertSubstitutions("Tahoma", QStringList { "DejaVu Sans Condensed", "DejaVu Sans" });
        QFont::insertSubstitutions("Verdana", QStringList { "DejaVu Sans" });
        return true;
    }();
    (void)installed;
}

} // namespace forms
