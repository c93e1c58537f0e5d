// Building the emulated machine from the configuration: machine setup,
// applying the whole configuration, and switching host sound on and off.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <wx/log.h>

#include "dialogs/zmKeymap.h"
#include "frontend/zmFileHelpers.h"
#include "frontend/zmMainFrame.h"
#include "host/hostSnd.h"
#include "host/hostTimer.h"
#include "host/hostTrace.h"
#include "machine/bbcMachine.h"
#include "machine/bbcSound.h"
#include "media/zmKnownRoms.h"
#include "media/zmRomImage.h"

void zmMainFrame::ResetMachine() {
  HostTimer_GetFrequency(&counterFrequency_);
  // Periods of 20 ms; a feed up to two periods late is made up.
  speedLimiter_.SetPeriod(counterFrequency_ / 50, counterFrequency_ / 25);
  bbcMachineConfig& machine = machineConfig_;
  machine.discInterface = std::string(config_.misc.discInterface.utf8_str());

  machine.model = bbcModel::B;
  const wxString modelName = config_.misc.model.Lower();
  if (modelName == "b+") {
    machine.model = bbcModel::BPlus;
  } else if (modelName != "b") {
    wxLogWarning("BBC model set to 'B'");
    wxLogWarning("Unknown BBC model '%s'", config_.misc.model);
    config_.misc.model = "b";
  }
  machine.frameWidth = config_.video.width;
  machine.frameHeight = config_.video.height;
  machine.sampleRate = config_.sound.hz;
  machine.keyboardLinks = 0;
  for (int link = 0; link < zmKeyboardLinkCount; ++link)
    if (config_.keyboard.links[size_t(link)]) machine.keyboardLinks |= uint8_t(1 << link);
  bbcMachine::Setup(machine);

  // The first iteration after a setup feeds sound and polls input, and the
  // first slice stops after it.
  loop_.ResetTiming();
  lastStatusTime_ = zmTickCountMs();
  speedLimiter_.Restart(HostTimer_GetCounter());
}

wxString zmMainFrame::ModelOsProblem(const wxString& model) const {
  if (model != "b+") return {};
  const wxString how =
      "The model B+ needs its own OS ROM (Acorn OS 2.00, which starts with \"Acorn OS 64K\"). Set it as the OS ROM "
      "in Options > ROMs..., then choose Model B+ again.";
  std::vector<uint8_t> os;
  if (config_.roms.osPath.empty() || !zmLoadFile(config_.roms.osPath, os))
    return "No OS ROM could be read for the model B+.\n\n" + how;
  const zmKnownRom* known = zmIdentifyRom(os);
  if (known && known->role == zmRomRole::Os && wxString(known->name) == "OS 1.20")
    return wxString::Format("The OS ROM \"%s\" is OS 1.20, the model B's: the model B+ would not start with it.\n\n",
                            config_.roms.osPath) +
           how;
  return {};
}

bool zmMainFrame::ApplyConfig() {
  // Every image is read before the machine changes, so a sideways ROM that
  // fails to load leaves the running machine as it was.
  const zmRomsConfig& roms = config_.roms;
  std::vector<uint8_t> os;
  wxLogVerbose("OS ROM: \"%s\"\n", roms.osPath);
  if (roms.osPath.empty()) {
    // One message, so that the box is headed by what matters.
    wxLogMessage(
        "No OS ROM is set, so the BBC cannot start.\nSet the OS 1.20 image as the OS ROM in Options > ROMs..., "
        "or close Vorn and start it again to choose the folder of the BBC's ROM images.");
  } else if (!zmLoadFile(roms.osPath, os)) {
    wxLogMessage("OS ROM: failed to load \"%s\"\n", roms.osPath);
    wxLogMessage("OS ROM: Using default dummy ROM\n");
    wxLogMessage("OS ROM: BBC will hang, use ROMs dialog to set OS ROM.\n");
    os.clear();
  } else if (const std::string problem = zmOsRomProblem(os.size()); !problem.empty()) {
    wxLogWarning("OS ROM \"%s\" %s.\nUse the ROMs dialog to choose another.", roms.osPath, problem);
  }
  std::array<bbcBankConfig, bbcMachineConfig::kBanks> banks;
  for (int slot = 0; slot < bbcMachineConfig::kBanks; ++slot) {
    const zmRomSlot& rom = roms.slots[size_t(slot)];
    bbcBankConfig& bank = banks[size_t(slot)];
    if (!rom.path.empty()) {
      wxLogVerbose("ROM %d: \"%s\"", slot, rom.path);
      if (!zmLoadFile(rom.path, bank.bytes)) {
        wxLogError("ROM %d: failed to load \"%s\"\n", slot, rom.path);
        return false;
      }
    }
    bank.ram = rom.ram;
  }
  machineConfig_.osRom = std::move(os);
  machineConfig_.banks = std::move(banks);

  SetSoundEnabled(config_.sound.enabled);
  for (int channel = 0; channel < bbcSound::kChannels; ++channel)
    bbcSound::SetStereo(channel, config_.sound.left[size_t(channel)], config_.sound.right[size_t(channel)]);
  if (sound_) HostSnd_SetVolume(sound_, SoundVolume());
  SetKeymap(config_.keyboard.selectedKeymap);
  PlaceWindow();
  ResetMachine();
  loop_.stopped = false;
  return true;
}

void zmMainFrame::SetSoundEnabled(bool on) {
  const zmSoundConfig& sound = config_.sound;
  if (on && !sound_) {
    HostTrace("zmMainFrame::SetSoundEnabled(true): HostSnd_Start\n");
    sound_ = HostSnd_Start(this);
    if (sound_) {
      HostTrace("zmMainFrame::SetSoundEnabled(true): HostSnd_* init stuff\n");
      // The buffer holds LenFrames fiftieths of a second.
      HostSnd_SetSoundParameters(sound_, sound.hz, SoundBits(), sound.stereo ? 2 : 1,
                                 (sound.hz / 50) * sound.lenFrames);
      bbcSound::SetSampleRate(sound.hz);
      bbcSound::SetRawOutput(sound.raw);
      // A feed brings 20 ms; room for 100 ms of the widest format (16-bit stereo).
      soundFrames_.assign(size_t(sound.hz > 0 ? sound.hz : 0) / 10 * 4, 0);
      for (int channel = 0; channel < bbcSound::kChannels; ++channel)
        bbcSound::SetStereo(channel, sound.left[size_t(channel)], sound.right[size_t(channel)]);
      HostSnd_Play(sound_);
    } else if (!soundFailureLogged_) {
      // Said once a run, in the log and the status bar; the speed limiter
      // keeps real speed on the host timer meanwhile.
      soundFailureLogged_ = true;
      wxLogGeneric(wxLOG_Status, "Sound: no audio output device could be opened; running without sound\n");
    }
  } else if (!on && sound_) {
    HostTrace("zmMainFrame::SetSoundEnabled(false): HostSnd_Stop\n");
    HostSnd_Stop(sound_);
    sound_ = nullptr;
  }
  // Also when the host could not start: the feed then runs as with sound off.
  config_.sound.enabled = on;
}

// The host buffer and the sample generator must agree on the sample size,
// and only 8 and 16 bits have generators: anything else plays as 16 bits.
int zmMainFrame::SoundBits() const { return config_.sound.bits == 8 ? 8 : 16; }

int zmMainFrame::SoundVolume() const {
  const int volume = config_.sound.volume;
  return volume < 0 ? 0 : volume > 100 ? 100 : volume;
}

void zmMainFrame::SetKeymap(const wxString& name) { currentKeymap_ = zmSetKeymap(config_.keyboard, name); }
