#pragma once

namespace Quorvanel {

// The two rules on Mode. Everything that needs the file's layout or the
// borehole model asks these, so the file and the window always agree.

enum class Layout { Specified, Detailed };

enum class ModeKind { Resistance, UTube, Concentric, FileResistance };

// Detailed when -12 < mode < 0, Specified otherwise.
Layout layoutOf(double mode);

// The concentric trio: the 8 bytes of mode equal those of -11.0.
bool isConcentric(double mode);

ModeKind kindOf(double mode);

// The line that holds NumGrndLayer: 47 or 56.
int layerCountLine(Layout layout);

} // namespace Quorvanel
