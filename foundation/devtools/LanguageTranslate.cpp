/*
 * Asks an online service for a translation and keeps the first translated piece. Start and the
 * two-argument Process both lead into the three-argument Process, which builds the address, starts
 * a fetch, waits for it over the following frames and stores the text. The service address and the
 * fetcher are shared by all components, and a fetcher must be installed before a request starts.
 */
#include "foundation/devtools/LanguageTranslate.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "foundation/UrlEscape.h"

namespace {

// No value means the settings file has not been consulted yet. An empty string is a value, so a
// failed look-up is remembered and its warning is not repeated on each request.
std::optional<std::string>& installedAddress() {
    static std::optional<std::string> address;
    return address;
}

TextFetcher& installedFetcher() {
    static TextFetcher fetcher;
    return fetcher;
}

std::string addressFromSettings() {
    const auto path = engine::Application::resourceRoot() / "settings" / "dev_tools.json";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which is no object and so ends
    // at the warning below.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (in && doc.is_object() && doc.contains("translateServiceAddress") &&
        doc["translateServiceAddress"].is_string())
        return doc["translateServiceAddress"].get<std::string>();
    engine::Log::warning("developer tools: no translateServiceAddress in " + path.string());
    return {};
}

}  // namespace

const std::string& LanguageTranslate::ServiceAddress() {
    auto& address = installedAddress();
    if (!address) address = addressFromSettings();
    return *address;
}

void LanguageTranslate::UseServiceAddress(std::string address) { installedAddress() = std::move(address); }

void LanguageTranslate::UseFetcher(TextFetcher fetcher) { installedFetcher() = std::move(fetcher); }

void LanguageTranslate::Start() {
    if (isDebug) StartCoroutine(Process("en", "Bonsoir."));
}

engine::Routine LanguageTranslate::Process(std::string targetLang, std::string sourceText) {
    return Process("auto", std::move(targetLang), std::move(sourceText));
}

std::string LanguageTranslate::RequestAddress(std::string_view serviceAddress, std::string_view sourceLang,
                                              std::string_view targetLang, std::string_view sourceText) {
    // The slash is added only when absent, so "base" and "base/" give the same request.
    std::string address(serviceAddress);
    if (address.empty() || address.back() != '/') address += '/';
    // The languages are escaped too, so no value can add a key of its own to the query.
    return address + "translate_a/single?client=gtx&sl=" + UrlEscape(sourceLang) +
           "&tl=" + UrlEscape(targetLang) + "&dt=t&q=" + UrlEscape(sourceText);
}

bool LanguageTranslate::ReadTranslation(std::string_view answer, std::string& text) {
    const auto doc = nlohmann::json::parse(answer, nullptr, false);
    if (doc.is_discarded() || !doc.is_array() || doc.empty() || !doc[0].is_array() || doc[0].empty() ||
        !doc[0][0].is_array() || doc[0][0].empty())
        return false;
    const auto& first = doc[0][0][0];
    if (first.is_null()) return false;
    // A first element that is not a string is kept as its JSON text, so the number 12 becomes
    // "12".
    text = first.is_string() ? first.get<std::string>() : first.dump();
    return true;
}

// The strings are taken by value because the coroutine outlives the call that starts it. The
// request is held in the coroutine too, so the reference in the wait condition stays valid until
// the fetch ends.
engine::Routine LanguageTranslate::Process(std::string sourceLang, std::string targetLang,
                                           std::string sourceText) {
    if (!installedFetcher()) co_return;
    std::unique_ptr<TextFetch> request =
        installedFetcher()(RequestAddress(ServiceAddress(), sourceLang, targetLang, sourceText));
    if (!request) co_return;
    co_await engine::WaitUntil([&request] { return request->Finished(); });
    std::string text;
    if (!request->Error().empty() || !ReadTranslation(request->Body(), text)) co_return;
    translatedText = std::move(text);
    if (isDebug) engine::Log::info(translatedText);
}

void LanguageTranslate::reflect(engine::Reflector& r) {
    r("isDebug", isDebug);
    r("translatedText", translatedText);
}
