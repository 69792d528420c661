#pragma once
// The host parameters of the instrument: identifiers, names, kinds, ranges,
// defaults and value texts, in creation order (= host index = the index the
// controller map stores). Plain data; the JUCE layout is built from it in
// ParameterLayout.cpp.

#include <array>
#include <string>
#include <vector>

namespace snurk {

enum class ParamKind { Float, Bool, Choice, Int };
enum class ParamText { Default, Percent, TimeFactor };

struct ParamInfo {
    std::string id;
    std::string name;          // host-facing name (ASCII except the gear item texts)
    ParamKind kind = ParamKind::Float;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f; // in the parameter's own range (choice index, integer, 0/1)
    std::vector<const char*> items;  // choice texts (UTF-8)
    ParamText text = ParamText::Default;
    int versionHint = 1;
};

// ---- counts --------------------------------------------------------------
constexpr int kSteps = 12;
constexpr int kStepParamsPerStep = 8;
constexpr int kNumCoreParams = 139;
constexpr int kNumDeepParams = 181;
constexpr int kNumParams = kNumCoreParams + kNumDeepParams;   // 320

// ---- step parameters: index = step0 * 8 + field -------------------------
enum StepField { stepA, stepB, stepC, stepTrig, stepSlap, stepOn, stepTid, stepCable };
constexpr int stepParam(int step0, StepField f) { return step0 * kStepParamsPerStep + f; }

// ---- the global core parameters, in creation order -----------------------
enum GlobalParam {
    pMode = kSteps * kStepParamsPerStep,   // 96
    pReset, pSpeed, pSynk, pLin, pX2, pD2, pCtill, pDuty, pPortA, pPortB, pRange5,
    pVard, pMidisteg, pSlapPa, pVaxelB, pVaxelC, pLangdB, pLangdC, pNav, pTidPa,
    pTidLas, pKryp, pKall,
    pDestA, pCcA, pDestB, pCcB, pDestC, pCcC, pDestAB, pCcAB,
    pGrund, pKanal, pTrignot, pTrigkanal, pClockSource, pKeyboard, pMulti,
    pPulseNote, pGateC, pFine, pClockDepth,
    pFirstDeep                          // 139: "sn2_0"
};
static_assert(pFirstDeep == kNumCoreParams, "core catalogue has 139 entries");

// output rows A, B, C, A+B
enum OutputRow { rowA, rowB, rowC, rowAB, kNumOutputs };
constexpr int destParam(int row) { return pDestA + 2 * row; }
constexpr int ccParam(int row) { return pCcA + 2 * row; }
constexpr int deepParam(int row) { return pFirstDeep + row; }

// The full catalogue, 320 entries in host order (built once, thread-safe).
const std::vector<ParamInfo>& parameterCatalogue();

// Index of an identifier, or -1.
int parameterIndex(const std::string& id);

// Value texts shared by the host names and the panel.
std::string percentText(float value);      // 0.5 -> "50"
std::string timeFactorText(float value);   // 0.5 -> "1.00x"
float percentFromText(const std::string& text);
float timeFactorFromText(const std::string& text);

} // namespace snurk
