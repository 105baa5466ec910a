// The master volume of the sound card: the ALSA simple mixer element "Master" of the default
// card, as a percentage 0..100 of its playback range. Without a sound card or without such an
// element there is no volume, and the window disables its slider. Tests install a
// FakeMasterVolume.
#pragma once

#include <optional>
#include <vector>

namespace orv {

class MasterVolume {
public:
    virtual ~MasterVolume() = default;
    // The volume in percent (the mean of the playback channels), or nothing without a mixer.
    virtual std::optional<int> percent() = 0;
    // Sets every playback channel to `percent` (0..100); false without a mixer.
    virtual bool setPercent(int percent) = 0;
};

// The installed mixer; the ALSA one unless another was installed.
MasterVolume& masterVolume();
// Installs `volume` (not owned; nullptr restores the ALSA mixer) and returns the previous one.
MasterVolume* setMasterVolume(MasterVolume* volume);

// A mixer for tests: `level` is the volume (nothing: no mixer); every set is recorded.
class FakeMasterVolume final : public MasterVolume {
public:
    std::optional<int> level;
    std::vector<int> sets;
    std::optional<int> percent() override { return level; }
    bool setPercent(int percent) override
    {
        if (!level) return false;
        sets.push_back(percent);
        level = percent;
        return true;
    }
};

} // namespace orv
