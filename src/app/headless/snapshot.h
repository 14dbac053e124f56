// The files of a headless run: snapshot pictures, text grids and state, and
// the event log. Every writer gives the same bytes for the same input.
#pragma once

#include <string>
#include <string_view>

#include "app/headless/driver.h"

// The screen at its own size in the 16-colour palette, as PNG file bytes.
std::string screenPng(const Screen& screen);
// One line per text row of exactly cols characters in UTF-8; a cell never
// printed into (NUL) shows as a blank.
std::string screenText(const Screen& screen);
// mode, time, cursor and every GameState field by its name.
std::string snapshotJson(const Snapshot& snap);
// One line of events.jsonl, without the line end.
std::string eventJson(const HeadlessBackend::Event& event);
std::string endEventJson(double t, std::string_view reason);

// JSON pieces, shared with the tests: a float or double that reads back to the
// same value (null for NaN and infinities), and a code page 437 text as a
// UTF-8 JSON string.
std::string jsonNumber(float value);
std::string jsonNumber(double value);
std::string jsonText(std::string_view cp437);
