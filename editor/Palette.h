#pragma once
// The colours of the front plate (ARGB), shared by the main panel, its look
// and feel, the knobs and every panel that wants to look like the same
// piece of hardware.

#include <cstdint>

namespace palette {

constexpr uint32_t background = 0xff201f1b;    // panel and window, text on a lit button
constexpr uint32_t amber = 0xffefba68;         // lit lamps, row A, lit jack rim, reset cable, titles
constexpr uint32_t cream = 0xfff8eed2;         // value texts, mode name, button text
constexpr uint32_t labelText = 0xffe3d6ba;     // knob labels, header line, jack labels, subtitles
constexpr uint32_t sectionBox = 0xff45463e;    // section boxes, popup and list backgrounds
constexpr uint32_t control = 0xff373730;       // buttons, combo boxes, text boxes
constexpr uint32_t brass = 0xffa99471;         // outlines, unlit jack rim, scroll bar thumb
constexpr uint32_t rowB = 0xffbcc9ae;          // row B and the TID row
constexpr uint32_t copper = 0xffd08e58;        // row C
constexpr uint32_t slap = 0xffb98343;          // the SLÄP row and the "ALLT" button
constexpr uint32_t wood = 0xff714731;
constexpr uint32_t woodGrain = 0x40ffca89;
constexpr uint32_t panic = 0xff9b3320;
constexpr uint32_t lampOffA = 0xff3a2a1c;      // row A and the clock lamp, unlit
constexpr uint32_t lampOffB = 0xff1c3236;
constexpr uint32_t lampOffC = 0xff2c2b28;
constexpr uint32_t jackBody = 0xff0b0c0d;
constexpr uint32_t jackHole = 0xff2a2d30;
constexpr uint32_t plugHole = 0xff111213;
constexpr uint32_t namePlate = 0xffcca96d;
constexpr uint32_t namePlateText = 0xff28251e;
constexpr uint32_t screwSlot = 0xff362719;

// Pop-up menus and tooltips, as the plate's own boxes: every menu of the
// editor (combo box lists, the jack menu) and every tooltip.
constexpr uint32_t menuBackground = sectionBox;
constexpr uint32_t menuText = cream;
constexpr uint32_t menuHeader = labelText;
constexpr uint32_t menuHighlight = amber;
constexpr uint32_t menuHighlightText = background;
constexpr uint32_t tooltipBox = sectionBox;
constexpr uint32_t tooltipText = cream;
constexpr uint32_t tooltipOutline = brass;

// The mark of the control that has the keyboard focus (while the keyboard
// is in use), and the dark line inside it that keeps it apart from a lit
// button's amber.
constexpr uint32_t focusMark = amber;
constexpr uint32_t focusMarkInner = background;

} // namespace palette
