#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Routine.h"

// One fetch of an address's text, polled once a frame: the translator's road to the network, which
// the network layer installs (net/transport/HttpGet).
class TextFetch {
public:
    virtual ~TextFetch() = default;
    virtual bool Finished() const = 0;
    // "" on success; read once Finished.
    virtual const std::string& Error() const = 0;
    virtual const std::string& Body() const = 0;
};
using TextFetcher = std::function<std::unique_ptr<TextFetch>(std::string_view url)>;

// A developer's text translator over an online service that answers a single-text query with
// nested JSON arrays. The service's address is `translateServiceAddress` in
// <resource root>/settings/dev_tools.json (plain http only). On an error nothing changes.
class LanguageTranslate : public engine::Behaviour {
public:
    bool isDebug = false;
    std::string translatedText;

    // With isDebug set, translates a sample text into English.
    void Start() override;
    // The source language detected by the service ("auto").
    engine::Routine Process(std::string targetLang, std::string sourceText);
    engine::Routine Process(std::string sourceLang, std::string targetLang, std::string sourceText);

    // The service's single-text call for these values, each escaped for the address.
    static std::string RequestAddress(std::string_view serviceAddress, std::string_view sourceLang,
                                      std::string_view targetLang, std::string_view sourceText);
    // The translated text of the service's answer: the first element of the first element of the
    // first element of the top-level array; false when the answer is not of that shape.
    static bool ReadTranslation(std::string_view answer, std::string& text);

    // The installed service address: the settings file's until UseServiceAddress.
    static const std::string& ServiceAddress();
    static void UseServiceAddress(std::string address);
    // How fetches are made; without one every request fails.
    static void UseFetcher(TextFetcher fetcher);

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(LanguageTranslate);
