/*
 * Decides whether bytes are the expected lesson file by comparing their SHA-256 digest with a
 * reference written in hex. The hashing goes through one Sha256 object: its constructor starts the
 * OpenSSL context, update() feeds it and finish() takes the digest out. A failure at any of these
 * steps is latched in m_failed, so callers need only look at what finish() returns. passes() turns
 * away hopeless input before hashing, and matches() can also be used alone by code that hashed
 * piece by piece.
 */
#include "lessons/LessonIntegrityCheck.h"

#include "settings/AppSettings.h"

#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace orvid {

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers test the sign: 'b' and 'B'
// both give 11.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<LessonIntegrityCheck::Digest> parseHex(std::string_view hex) {
    LessonIntegrityCheck::Digest out{};
    // The exact length is required first, which keeps the index 2 * i + 1 below inside the text.
    if (hex.size() != out.size() * 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        // The first digit of a pair is the high half: "a7" gives 10 * 16 + 7 = 167.
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

} // namespace

struct LessonIntegrityCheck::Sha256::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

LessonIntegrityCheck::Sha256::Sha256() : m_ctx(std::make_unique<Context>()) {
    // The null test must come first, so that a context that could not be allocated never reaches
    // OpenSSL.
    m_failed = !m_ctx->ctx || EVP_DigestInit_ex(m_ctx->ctx.get(), EVP_sha256(), nullptr) != 1;
}

// Defined here because unique_ptr can delete a Context only where that type is complete; the
// header merely declares it.
LessonIntegrityCheck::Sha256::~Sha256() = default;

void LessonIntegrityCheck::Sha256::update(std::span<const std::uint8_t> piece) {
    // Once a step has failed, the short circuit leaves the context alone and the failure stands,
    // whatever pieces follow.
    m_failed = m_failed || EVP_DigestUpdate(m_ctx->ctx.get(), piece.data(), piece.size()) != 1;
}

std::optional<LessonIntegrityCheck::Digest> LessonIntegrityCheck::Sha256::finish() {
    Digest digest{};
    unsigned int size = 0;
    if (m_failed || EVP_DigestFinal_ex(m_ctx->ctx.get(), digest.data(), &size) != 1 ||
        size != digest.size()) {
        m_failed = true;
        return std::nullopt;
    }
    // A finalised context takes no more data without a new init, so the latch turns later update()
    // calls into no-ops and makes a second finish() return nothing.
    m_failed = true; // a context gives its digest once
    return digest;
}

std::optional<LessonIntegrityCheck::Digest>
LessonIntegrityCheck::sha256(std::span<const std::uint8_t> content) {
    Sha256 digest;
    digest.update(content);
    return digest.finish();
}

std::string LessonIntegrityCheck::sha256Hex(std::span<const std::uint8_t> content) {
    auto digest = sha256(content);
    if (!digest) {
        return {};
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : *digest) {
        // High half first, to mirror parseHex: the byte 167 becomes "a7".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool LessonIntegrityCheck::matches(const std::optional<Digest>& digest,
                                   const std::optional<std::string>& reference) {
    if (!digest || !reference) {
        return false;
    }
    auto expected = parseHex(*reference);
    // An unreadable reference counts as a mismatch. CRYPTO_memcmp takes the same time wherever the
    // bytes differ, and 0 means equal.
    return expected && CRYPTO_memcmp(digest->data(), expected->data(), expected->size()) == 0;
}

bool LessonIntegrityCheck::passes(std::span<const std::uint8_t> content,
                                  const std::optional<std::string>& reference) {
    // Hashing first would take seconds on bytes that can never pass.
    if (!reference || content.size() > maxFileBytes || !parseHex(*reference)) {
        return false;
    }
    return matches(sha256(content), reference);
}

bool LessonIntegrityCheck::passes(std::span<const std::uint8_t> content, std::string_view fileName,
                                  const AppSettings& settings) {
    return passes(content, settings.integrityReference(fileName));
}

} // namespace orvid
