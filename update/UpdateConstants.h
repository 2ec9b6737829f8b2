#pragma once

// What the update mirror serves, beside the installers.
namespace Update::Constants {

inline constexpr char versionFileName[] = "version.xml";
inline constexpr char manifestFileName[] = "release.manifest";
// the manifest's detached signature: its name followed by this
inline constexpr char signatureSuffix[] = ".sig";

} // namespace Update::Constants
