// The chart editor's Charting tab: the editor's own options. Nine boxes are kept in the main save
// (absent keys are written false); the mute boxes and the metronome and volume steppers are not.
// The frame reads the options through the editor's record of them, which every handler here keeps
// in step with its control.
#include "editors/ChartingState.h"
#include "editors/ChartingTabs.h"
#include "kit/G.h"
#include "kit/Save.h"

namespace brisko {

using namespace charting_tabs;

// Needs a loaded song, since the BPM stepper reads it. Controls are placed relative to ones made
// earlier, so the order of creation matters: soundBf, for instance, takes its x from muteInst and
// its y from muteVocals.
void ChartingState::addChartingUI() {
  auto tab = newPage("Charting");
  kit::Save& save = kit::G::save();
  // The helpers below read and write by key, so anything other than a map is replaced by an empty
  // one first.
  if (!save.data.isMap()) save.data = kit::Value::map();
  // Reads an option and writes false for an absent key, so the key exists after the first visit.
  // It holds a reference to the local `save` and is used only while the tab is being built.
  auto saved = [&save](const char* key) {
    if (save.data.get(key).isNull()) save.data.set(key, kit::Value(false));
    return save.data.get(key).asBool(false);
  };
  // Copied into the callbacks, which outlive this function, so it captures nothing and fetches the
  // save anew on every call.
  auto store = [](const char* key, bool value) { kit::G::save().data.set(key, kit::Value(value)); };
  auto box = [](double x, double y, const std::string& text, double width = 100) {
    return std::make_shared<kit::CheckBox>(x, y, nullptr, nullptr, text, width);
  };

  auto waveformInst = box(10, 90, "Waveform for Instrumental");
  auto waveformVoices = box(waveformInst->x + 120, waveformInst->y, "Waveform for Voices");
  waveformInst->checked = saved("chart_waveformInst");
  waveformVoices->checked = saved("chart_waveformVoices");
  // The callbacks capture raw pointers: a shared pointer to a box inside that box's own callback
  // would be a cycle that never frees it. These two also point at each other, so both boxes must
  // live equally long.
  kit::CheckBox* inst = waveformInst.get();
  kit::CheckBox* voices = waveformVoices.get();
  // A click on either waveform box unticks the other and stores both keys before updateWaveform
  // runs, so at most one is on after a click. Unticking the ticked one leaves neither.
  waveformInst->callback = [this, inst, voices, store] {
    voices->checked = false;
    store("chart_waveformVoices", false);
    store("chart_waveformInst", inst->checked);
    updateWaveform();
  };
  waveformVoices->callback = [this, inst, voices, store] {
    inst->checked = false;
    store("chart_waveformInst", false);
    store("chart_waveformVoices", voices->checked);
    updateWaveform();
  };

  auto muteInst = box(10, 310, "Mute Instrumental (in editor)");
  kit::CheckBox* muteInstBox = muteInst.get();
  muteInst->callback = [this, muteInstBox] {
    // Unticking gives full volume, whatever the level was before the mute. The record is updated
    // even when no music is loaded.
    const double vol = muteInstBox->checked ? 0 : 1;
    chartingOptions.muteInst = muteInstBox->checked;
    chartingOptions.instVolume = vol;
    if (auto& music = kit::G::sound().music) music->setVolume(vol);
  };

  auto scrollQuant = box(10, 200, "Mouse Scrolling Quantization");
  scrollQuant->checked = saved("mouseScrollingQuant");
  // Set here as well as in the callback, so the saved choice holds before the first click.
  mouseQuant = scrollQuant->checked;
  kit::CheckBox* scrollQuantBox = scrollQuant.get();
  scrollQuant->callback = [this, scrollQuantBox, store] {
    store("mouseScrollingQuant", scrollQuantBox->checked);
    mouseQuant = scrollQuantBox->checked;
  };

  auto checkVortex = box(10, 160, "Vortex Editor (BETA)");
  checkVortex->checked = saved("chart_vortex");
  kit::CheckBox* vortexBox = checkVortex.get();
  checkVortex->callback = [this, vortexBox, store] {
    store("chart_vortex", vortexBox->checked);
    // Assigned before the grid layer is reloaded, so the reload runs with the new setting.
    vortex = vortexBox->checked;
    reloadGridLayer();
  };

  auto checkWarnings = box(10, 120, "Ignore Progress Warnings");
  checkWarnings->checked = saved("ignoreWarnings");
  kit::CheckBox* warningsBox = checkWarnings.get();
  checkWarnings->callback = [this, warningsBox, store] {
    store("ignoreWarnings", warningsBox->checked);
    ignoreWarnings = warningsBox->checked;
  };

  auto muteVocals = box(muteInst->x + 120, muteInst->y, "Mute Vocals (in editor)");
  kit::CheckBox* muteVocalsBox = muteVocals.get();
  muteVocals->callback = [this, muteVocalsBox] {
    // The track is looked up at each click rather than captured, so a missing one is skipped and a
    // replaced one is still reached.
    if (vocals) vocals->setVolume(muteVocalsBox->checked ? 0 : 1);
  };

  auto soundBf = box(muteInst->x, muteVocals->y + 30, "Play Sound (Boyfriend notes)");
  // The saved value goes into the record first and then into the box, so both start out equal; the
  // other chained assignments below work the same way.
  soundBf->checked = chartingOptions.playSoundBf = saved("chart_playSoundBf");
  kit::CheckBox* soundBfBox = soundBf.get();
  soundBf->callback = [this, soundBfBox, store] {
    store("chart_playSoundBf", soundBfBox->checked);
    chartingOptions.playSoundBf = soundBfBox->checked;
  };
  auto soundDad = box(muteInst->x + 120, soundBf->y, "Play Sound (Opponent notes)");
  soundDad->checked = chartingOptions.playSoundDad = saved("chart_playSoundDad");
  kit::CheckBox* soundDadBox = soundDad.get();
  soundDad->callback = [this, soundDadBox, store] {
    store("chart_playSoundDad", soundDadBox->checked);
    chartingOptions.playSoundDad = soundDadBox->checked;
  };

  auto metronomeBox = box(10, 15, "Metronome Enabled");
  metronomeBox->checked = chartingOptions.metronome = saved("chart_metronome");
  kit::CheckBox* metronomePtr = metronomeBox.get();
  metronomeBox->callback = [this, metronomePtr, store] {
    store("chart_metronome", metronomePtr->checked);
    chartingOptions.metronome = metronomePtr->checked;
  };

  auto metronomeStepper = stepper(15, 55, 5, _song->bpm, 1, 1500, 1);
  auto metronomeOffsetStepper = stepper(metronomeStepper->x + 100, metronomeStepper->y, 25, 0, 0, 1000, 1);
  // Read back from the steppers rather than from the song, so the record starts with exactly what
  // the controls hold.
  chartingOptions.metronomeBpm = metronomeStepper->value();
  chartingOptions.metronomeOffset = metronomeOffsetStepper->value();
  // Unlike the boxes, the steppers get a name and no callback here.
  metronomeStepper->name = "metronome_bpm";
  metronomeOffsetStepper->name = "metronome_offset";
  // Each stepper on this tab goes into this list as well as onto the page; a new one needs both.
  blockPressWhileTypingOnStepper.push_back(metronomeStepper);
  blockPressWhileTypingOnStepper.push_back(metronomeOffsetStepper);

  auto noAutoScroll = box(metronomeBox->x + 120, metronomeBox->y, "Disable Autoscroll (Not Recommended)", 120);
  noAutoScroll->checked = chartingOptions.disableAutoScrolling = saved("chart_noAutoScroll");
  kit::CheckBox* noAutoScrollBox = noAutoScroll.get();
  noAutoScroll->callback = [this, noAutoScrollBox, store] {
    store("chart_noAutoScroll", noAutoScrollBox->checked);
    chartingOptions.disableAutoScrolling = noAutoScrollBox->checked;
  };

  auto& music = kit::G::sound().music;
  auto instVolume = stepper(metronomeStepper->x, 270, 0.1, 1, 0, 1, 1);
  // Shows the level the track has now, which may differ from the default of 1; with no track it
  // shows 1. The voices stepper does the same with the vocals.
  instVolume->setValue(music ? music->volume() : 1.0);
  instVolume->name = "inst_volume";
  blockPressWhileTypingOnStepper.push_back(instVolume);
  auto voicesVolume = stepper(instVolume->x + 100, instVolume->y, 0.1, 1, 0, 1, 1);
  voicesVolume->setValue(vocals ? vocals->volume() : 1.0);
  voicesVolume->name = "voices_volume";
  blockPressWhileTypingOnStepper.push_back(voicesVolume);

  // Labels take their place from their steppers, 15 above, so moving a stepper moves its label
  // too.
  tab->add(label(metronomeStepper->x, metronomeStepper->y - 15, "BPM:"));
  tab->add(label(metronomeOffsetStepper->x, metronomeOffsetStepper->y - 15, "Offset (ms):"));
  tab->add(label(instVolume->x, instVolume->y - 15, "Inst Volume"));
  tab->add(label(voicesVolume->x, voicesVolume->y - 15, "Voices Volume"));

  // Making a control does not put it on the page: each has to be added to the tab, and the tab to
  // the box at the end.
  tab->add(metronomeBox);
  tab->add(noAutoScroll);
  tab->add(metronomeStepper);
  tab->add(metronomeOffsetStepper);
  tab->add(waveformInst);
  tab->add(waveformVoices);
  tab->add(instVolume);
  tab->add(voicesVolume);
  tab->add(muteInst);
  tab->add(muteVocals);
  tab->add(checkVortex);
  tab->add(scrollQuant);
  tab->add(checkWarnings);
  tab->add(soundBf);
  tab->add(soundDad);
  UI_box->addGroup(tab);
}

}  // namespace brisko
