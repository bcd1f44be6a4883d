// Reading what stands before a parameter's value, and the reports that the
// chunk parser and the directives share.
#include "compiler/ParamIntro.h"

#include <string>
#include <utility>
#include <vector>

#include "classes/AliasClass.h"
#include "classes/ValueClass.h"
#include "vocabulary/ChunkDef.h"
#include "compiler/CompilerContext.h"
#include "compiler/ParseListener.h"
#include "text/NameCompare.h"
#include "text/NearestName.h"

namespace vst {

namespace {

// The standard-output line of `msg` at the cursor, and `message` with its
// notes at `at` for the sink.
void reportMessage(CompilerContext& context, Msg msg, const char* at, std::string message,
                   const std::vector<Note>& notes) {
    Diagnostic d = context.diagnosticAt(Severity::Error, at, std::move(message));
    d.code = messageText(msg).code;
    for (const Note& note : notes) {
        if (note.text.empty()) continue;
        context.addNote(d, note.at, note.text);
        if (note.fixAt) d.fixes.push_back(FixIt{context.rangeAt(note.fixAt, note.fixEnd), note.replacement, note.text});
    }
    context.reportError(messageText(msg).line, std::move(d));
}

}  // namespace

void reportAt(CompilerContext& context, Msg msg, const char* at,
              std::initializer_list<std::string_view> args, std::vector<Note> notes) {
    reportMessage(context, msg, at, formatMessage(messageText(msg).human, args), notes);
}

void reportExpected(CompilerContext& context, const char* at, Msg msg,
                    std::initializer_list<std::string_view> args, std::vector<Note> notes) {
    const std::string found = describeFound(at);
    std::vector<std::string_view> all(args);
    all.push_back(found);
    reportMessage(context, msg, at, formatMessage(messageText(msg).human, all.data(), all.size()),
                  notes);
}

bool checkNext(CompilerContext& context, SourceCursor& cursor, char ch, Msg msg,
               std::initializer_list<std::string_view> args) {
    return checkNext(context, cursor, ch, msg, args, [] { return std::vector<Note>(); });
}

void reportRefusedValue(CompilerContext& context, Msg msg, const char* valueStart,
                        std::initializer_list<std::string_view> args) {
    Diagnostic reason;
    if (!context.takeRefusal(reason)) {
        const char* at = valueStart;
        while (isWhitespace(*at)) ++at;
        reason = context.diagnosticAt(Severity::Error, at, formatMessage(messageText(msg).human, args));
    }
    // A class's reason without a code of its own is the refusal's.
    if (!reason.code) reason.code = messageText(msg).code;
    context.reportError(messageText(msg).line, std::move(reason));
}

void listenParam(CompilerContext& context, const char* intro, const ChunkParam& param, const char* valueStart,
                 const char* valueEnd) {
    // The head was read right: blanks, the name or none, blanks, '='.
    const char* name = intro;
    while (isWhitespace(*name)) ++name;
    const char* nameEnd = *name == '=' ? name : name + param.name.size();
    const char* equals = nameEnd;
    while (*equals != '=') ++equals;
    const char* value = valueStart;
    while (value < valueEnd && isWhitespace(*value)) ++value;
    const char* origin = context.parser().textOrigin;
    context.options().listener->parameter(spanIn(origin, name, nameEnd), spanIn(origin, equals, equals + 1),
                                        spanIn(origin, value, valueEnd), param.valueClass);
}

// "chunk 'CPARAM'", or "directive '!loadsyntax'".
std::string defName(const ChunkDef& def) {
    return (def.name[0] == '!' ? "directive '" : "chunk '") + def.name + "'";
}

// "chunk 'CHUNK_SYNTAX' takes: Id (ushort), Name (str)".
std::string paramListNote(const ChunkDef& def) {
    std::string text = defName(def) + " takes";
    const ChunkParam* param = def.firstParam();
    if (!param) return text + " no parameters";
    text += ":";
    constexpr int kListed = 12;
    int listed = 0;
    for (const char* separator = " "; param; param = param->next.get(), separator = ", ") {
        if (listed++ == kListed) return text + ", ...";
        text += separator + param->name;
        if (param->valueClass) text += std::string(" (") + param->valueClass->name() + ")";
    }
    return text;
}

namespace {

// Whether quotes can make a text with a blank or a '/' one value of the
// class: only a class whose values lie as strings takes them (str, under
// its own name or an alias, or a class that describes itself as str does).
// A number or a name cut off at a blank stays wrong quoted, so it gets no
// such note.
bool takesQuotedText(const ValueClass* valueClass) {
    const ValueClass* target = unaliased(valueClass);
    return target && target->layout().kind == ValueLayout::Kind::String;
}

}  // namespace

Note quoteNote(const char* start, const char* end) {
    QuoteHint hint = quoteHintOf(start, end);
    if (hint.note.empty()) return Note{nullptr, std::string()};
    return Note{nullptr, std::move(hint.note), start, hint.end, std::move(hint.replacement)};
}

Note quoteNoteFor(const ChunkParam* param, const char* start, const char* end) {
    return param && takesQuotedText(param->valueClass) ? quoteNote(start, end) : Note{nullptr, std::string()};
}

Note nearestNameNote(const NearestNames& nearest, const char* name, std::uint32_t length) {
    Note note{nullptr, nearest.question()};
    if (nearest.names().size() == 1) {
        note.fixAt = name;
        note.fixEnd = name + length;
        note.replacement = nearest.names().front();
    }
    return note;
}

namespace {

// The name found where `expected` was due is wrong: tells whether it is a
// parameter out of order or given twice, or else the nearest names.
void reportWrongParam(CompilerContext& context, const ChunkDef& def, const ChunkParam& expected,
                      const char* name, std::uint32_t length, const char* previousValue,
                      const char* previousEnd) {
    bool before = true;  // the parameters walked so far come before `expected`
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) {
        if (p == &expected) {
            before = false;
            continue;
        }
        if (length == 0 || !sameName(p->name, name, length)) continue;
        if (before)
            reportAt(context, Msg::ParamTwice, name, {p->name, defName(def)}, {{nullptr, paramListNote(def)}});
        else
            reportAt(context, Msg::ParamOutOfOrder, name, {p->name, defName(def), expected.name},
                     {{nullptr, paramListNote(def)}});
        return;
    }

    const std::string found = describeFound(name);
    NearestNames nearest(std::string_view(name, length));
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) nearest.consider(p->name);

    // The value before may have been cut off at a '/' or a blank: then the
    // rest of it stands here. A name followed by '=' is a parameter, though.
    Note hint{nullptr, std::string()};
    const char* after = name + length;
    while (isWhitespace(*after)) ++after;
    const ChunkParam* previous = nullptr;
    for (const ChunkParam* p = def.firstParam(); p && p != &expected; p = p->next.get()) previous = p;
    if (*after != '=') hint = quoteNoteFor(previous, previousValue, previousEnd);
    reportAt(context, Msg::InvalidParam, name, {expected.name, defName(def), found},
             {nearestNameNote(nearest, name, length), std::move(hint), {nullptr, paramListNote(def)}});
}

}  // namespace

// readParamIntro for a head that is not the plain "ws [name ws] '='" with a
// value behind it: reads it again from the start and reports what is wrong.
bool readParamIntroReporting(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                             const ChunkParam& param, const char* previousValue) {
    const char* previousEnd = cursor.pos;
    cursor.skipWhitespace();
    if (cursor.peek() == '>' || cursor.atEnd()) {
        reportAt(context, Msg::NotEnoughParams, cursor.pos,
                 {defName(def), param.name, describeFound(cursor.pos)}, {{nullptr, paramListNote(def)}});
        return false;
    }
    if (!cursor.testNext('=')) {
        const char* name = cursor.pos;
        // The name is matched as it is read, so a right name is passed over
        // once; only a wrong one is scanned again, for the report.
        if (!nameStandsAt(param.name, name)) {
            const std::uint32_t length = cursor.scanName();
            reportWrongParam(context, def, param, name, length, previousValue, previousEnd);
            return false;
        }
        cursor.pos = name + param.name.size();
        cursor.skipWhitespace();
        if (!checkNext(context, cursor, '=', Msg::EqualsExpected, {param.name})) return false;
    }
    if (cursor.atEnd()) {
        reportAt(context, Msg::ValueMissingAtEnd, cursor.pos, {param.name});
        return false;
    }
    return true;
}

// A value left empty before another parameter: in "File= Lod=2" the value
// of File is read from "Lod", and the bare "=2" gives the next parameter
// its value. A warning at the name read as the value, an error under
// --strict (then false). The cursor stands behind the '='.
bool warnValueTakenFromName(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                            const ChunkParam& param) {
    const char* value = cursor.pos;
    if (!context.warningsWanted()) return true;
    const char* name = value;
    while (isWhitespace(*name)) ++name;
    const ChunkParam* named = def.firstParam();
    // A parameter without a name would stand before any '='.
    while (named && (named->name.empty() || !nameStandsAt(named->name, name))) named = named->next.get();
    if (!named) return true;
    const char* after = name + named->name.size();
    while (isWhitespace(*after)) ++after;
    if (*after != '=') return true;

    const bool quotable = takesQuotedText(param.valueClass);
    // Under --strict the standard-output line names the line of the value read.
    return context.warnOrFail(
        "VST-W0011", name, name + named->name.size(), messageText(Msg::WrongParamFormat).line, name,
        [&] {
            return "'" + param.name + "=' has no value before parameter '" + named->name + "', so '" +
                   named->name + "' is read as the value of '" + param.name + "'; give '" + param.name +
                   "' a value" + (quotable ? ", or write an empty value as \"\"" : "");
        },
        [&](Diagnostic& d) {
            if (!quotable) return;
            // Inserted behind the '=': a point, not a range to replace.
            SourcePlace at = context.placeAt(value);
            at.endLine = at.line;
            at.endColumn = at.column;
            at.endCharacter = at.character;
            d.fixes.push_back(FixIt{std::move(at), "\"\"", "write the empty value as \"\""});
        });
}

}  // namespace vst
