/*
 * Reads and sets the ALSA master volume as a percentage. Each call of AlsaMasterVolume builds a
 * fresh MasterElement, which opens the default card's mixer, finds its "Master" element and closes
 * the mixer in its destructor. masterVolume returns a replacement put in place by setMasterVolume,
 * otherwise a static ALSA instance.
 */
#include "platform/master_volume.h"

#include <alsa/asoundlib.h>

#include <algorithm>

#include "core/rounding.h"

namespace orv {

namespace {

// The "Master" element of the default card, opened for one call and closed again, so that a
// sound card that comes or goes while the program runs is seen at the next call.
class MasterElement {
public:
    MasterElement()
    {
        if (snd_mixer_open(&mixer_, 0) < 0) {
            mixer_ = nullptr;
            return;
        }
        // A failure after opening leaves elem_ null but mixer_ set, so present() is false and the
        // destructor still closes the mixer.
        if (snd_mixer_attach(mixer_, "default") < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 ||
            snd_mixer_load(mixer_) < 0)
            return;
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, "Master");
        snd_mixer_elem_t* e = snd_mixer_find_selem(mixer_, id);
        // An element with an empty or inverted range is rejected, so the divisions below never
        // divide by zero.
        if (e && snd_mixer_selem_has_playback_volume(e) &&
            snd_mixer_selem_get_playback_volume_range(e, &min_, &max_) >= 0 && max_ > min_)
            elem_ = e;
    }
    ~MasterElement()
    {
        if (mixer_) snd_mixer_close(mixer_);
    }
    MasterElement(const MasterElement&) = delete;
    MasterElement& operator=(const MasterElement&) = delete;

    bool present() const { return elem_ != nullptr; }

    std::optional<int> percent() const
    {
        long sum = 0;
        int channels = 0;
        for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
            const auto ch = static_cast<snd_mixer_selem_channel_id_t>(c);
            long v = 0;
            if (!snd_mixer_selem_has_playback_channel(elem_, ch) ||
                snd_mixer_selem_get_playback_volume(elem_, ch, &v) < 0)
                continue;
            sum += v - min_;
            ++channels;
        }
        if (channels == 0) return std::nullopt;
        // The mean over channels is rounded half to even. Two channels at 30 and 31 of a 0..64
        // range give 61 * 100 / 128 = 47.66, so 48.
        return static_cast<int>(roundHalfEven(sum * 100.0L / (static_cast<long double>(max_ - min_) * channels)));
    }

    bool setPercent(int percent) const
    {
        // The percentage is clamped first. With a 0..64 range, 50 gives 32, and 33 gives 21.12, so
        // min_ + 21.
        const long v = min_ + static_cast<long>(roundHalfEven(std::clamp(percent, 0, 100) * (max_ - min_) / 100.0L));
        return snd_mixer_selem_set_playback_volume_all(elem_, v) >= 0;
    }

private:
    snd_mixer_t* mixer_ = nullptr;
    snd_mixer_elem_t* elem_ = nullptr;
    long min_ = 0;
    long max_ = 0;
};

class AlsaMasterVolume final : public MasterVolume {
public:
    std::optional<int> percent() override
    {
        const MasterElement e;
        return e.present() ? e.percent() : std::nullopt;
    }
    bool setPercent(int percent) override
    {
        const MasterElement e;
        return e.present() && e.setPercent(percent);
    }
};

MasterVolume* installed = nullptr;

} // namespace

MasterVolume& masterVolume()
{
    static AlsaMasterVolume alsa;
    // The ALSA instance exists even while a replacement is installed; installing nullptr falls
    // back to it.
    return installed ? *installed : alsa;
}

MasterVolume* setMasterVolume(MasterVolume* volume)
{
    MasterVolume* previous = installed;
    installed = volume;
    return previous;
}

} // namespace orv
