// Diagnostics for programs rather than people: --diagnostics=json writes one
// JSON object per diagnostic, a line each, on standard error as they come;
// --diagnostics=sarif collects them and writes one SARIF 2.1.0 log when the
// run ends. Both give the stable code, the range (lines, and columns in
// UTF-8 bytes and in characters), the notes with their places and the fixes
// that are known.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "text/Diagnostics.h"

namespace vst {

class JsonLinesRenderer : public DiagnosticSink {
public:
    explicit JsonLinesRenderer(std::FILE* to) : to_(to) {}
    void report(const Diagnostic& diagnostic) override;

    // The one line (without its line end) that report() writes.
    static std::string render(const Diagnostic& diagnostic);

private:
    std::FILE* to_;
};

class SarifRenderer : public DiagnosticSink {
public:
    SarifRenderer(std::FILE* to, std::string toolVersion) : to_(to), version_(std::move(toolVersion)) {}
    // Writes the log, if finish() has not.
    ~SarifRenderer() override;
    SarifRenderer(const SarifRenderer&) = delete;
    SarifRenderer& operator=(const SarifRenderer&) = delete;

    void report(const Diagnostic& diagnostic) override;
    // Writes the log of every diagnostic reported so far; once.
    void finish();

    // The log of `diagnostics`, as finish() writes it.
    static std::string render(const std::vector<Diagnostic>& diagnostics, const std::string& toolVersion);

private:
    std::FILE* to_;
    std::string version_;
    std::vector<Diagnostic> diagnostics_;
    bool finished_ = false;
};

}  // namespace vst
