// The texts that the layers below the GUI compose (module, model, link, update jobs, the
// platform's error texts) are English and stay so: orvanictl prints them and scripts parse
// them. The GUI translates them where it shows them: every text the layers may produce is
// listed once as a printf format in the "LayerText" context, and a composed text is matched
// against those formats, its arguments taken over into the translated format.
#pragma once

#include <QtCore/QString>

#include <span>
#include <string>

namespace desk {

inline constexpr const char* kLayerTextContext = "LayerText";

// The text in the interface language. A text may be several layer texts joined (a failure
// and the system's text for its error); each part is translated, anything no format knows
// stays as it is.
QString LayerText(const std::string& text);
QString LayerText(const QString& text);

// Every format of the table (tests check that the layers' texts are all there).
std::span<const char* const> LayerTextFormats();

}  // namespace desk
