/*
 * Puts a processor into fixed, demanding states and plays it block by block as a host would. The
 * patches write plain parameter values through setParam, which normalises them, and
 * movingRowsPatch starts from heavyPatch, so a change there moves the figures of both. PlayingHost
 * prepares the processor once in its constructor; after that, block() reuses the same buffers and
 * play head.
 */
#include "Patches.h"

#include <string>

namespace snurk::bench {

void setParam(SnurkProcessor& p, const char* id, float value)
{
    // The id must name an existing parameter, because the pointer is used as it comes.
    auto* param = p.parameters().getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(value));
}

void heavyPatch(SnurkProcessor& p)
{
    for (int k = 1; k <= 12; ++k) {
        setParam(p, ("sn2_" + std::to_string(45 + k)).c_str(), 8.0f);     // ratchets 8 on every step
        setParam(p, ("t" + std::to_string(k)).c_str(), 1.0f);
        setParam(p, ("a" + std::to_string(k)).c_str(), float(k) / 13.0f);
        // Runs from 13 - 100 = -87 at k = 1 to 156 - 100 = 56 at k = 12.
        setParam(p, ("sn2_" + std::to_string(105 + k)).c_str(), float(k * 13 % 200 - 100));
    }
    setParam(p, "sn2_18", 5.0f);       // chord Maj 7
    setParam(p, "sn2_20", 1.0f);       // microtuning
    setParam(p, "destB", 2.0f);
    setParam(p, "sn2_127", 1.0f);      // B as CC 14
    setParam(p, "destC", 2.0f);
    setParam(p, "sn2_128", 2.0f);      // C as NRPN
    setParam(p, "destAB", 3.0f);       // A+B as pitch bend
    for (const char* extra : { "sn2_123", "sn2_124" })
        setParam(p, extra, 20.0f);
    setParam(p, "multi", 1.0f);
    setParam(p, "vaxelB", 8.0f);
    setParam(p, "portA", 0.3f);
}

void movingRowsPatch(SnurkProcessor& p)
{
    heavyPatch(p);            // row B on the gear 2:1
    setParam(p, "vaxelC", 7.0f);   // row C on 3:2
    setParam(p, "langdB", 7.0f);
    setParam(p, "langdC", 5.0f);
}

void wornPatch(SnurkProcessor& p)
{
    for (int row = 5; row <= 13; ++row)
        setParam(p, ("sn2_" + std::to_string(row)).c_str(), 100.0f);
    setParam(p, "sn2_14", 64.0f);
    setParam(p, "kryp", 1.0f);
    setParam(p, "kall", 1.0f);
    const int modules[6] = { 3, 8, 11, 12, 13, 14 };
    for (int slot = 0; slot < 6; ++slot) {
        // Each slot takes five consecutive numbers: slot 0 starts at 148, slot 5 at 173 and ends
        // at 177, just below the 178 set last.
        const int row = 148 + 5 * slot;
        setParam(p, ("sn2_" + std::to_string(row)).c_str(), float(1 + slot * 2 % 10));
        setParam(p, ("sn2_" + std::to_string(row + 1)).c_str(), float(5 + slot % 5));
        setParam(p, ("sn2_" + std::to_string(row + 2)).c_str(), float(modules[slot]));
        setParam(p, ("sn2_" + std::to_string(row + 3)).c_str(), float(1 + slot));
        setParam(p, ("sn2_" + std::to_string(row + 4)).c_str(), 70.0f);
    }
    setParam(p, "sn2_178", 0.0f);
}

PlayingHost::PlayingHost(SnurkProcessor& p, bool playing) : processor(p)
{
    head.playing = playing;
    processor.setPlayHead(&head);
    processor.prepareToPlay(48000.0, kBlock);
    midi.ensureSize(8192);
}

void PlayingHost::block()
{
    // Events left from the last block would otherwise go back in as input.
    midi.clear();
    processor.processBlock(audio, midi);
    // At 120 BPM a block adds 512 * 120 / 2880000 = 0.0213 quarter notes; a stopped host keeps its
    // position.
    if (head.playing)
        head.ppq += double(kBlock) * head.bpm / (60.0 * 48000.0);
}

} // namespace snurk::bench
