#pragma once

#include <QString>

namespace talvane {

// The anchor by which the guide's own links name one of its headings, as the Markdown of a forge
// writes it: the heading in lower case, every character but letters, digits, spaces, hyphens and
// underscores left out, each space a hyphen. « Affiner parmi « Les Réponses déja affichées » »
// is "affiner-parmi--les-réponses-déja-affichées-".
QString HeadingAnchor(const QString& heading);

}  // namespace talvane
