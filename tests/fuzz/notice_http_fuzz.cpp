// The notice page's HTTP answer reader and its HTML-to-text converter over arbitrary bytes. The first byte
// chooses where the answer is split into two reads: the outcome must be that of one read. The converter's
// text is never longer than its markup.
#include "core/online/HtmlText.h"
#include "core/online/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

    HttpResponse whole(512, 1024);
    whole.feed(bytes);
    whole.endOfInput();
    HttpResponse parts(512, 1024);
    parts.feed(bytes.substr(0, split));
    parts.feed(bytes.substr(split));
    parts.endOfInput();
    require(whole.state() == parts.state() && whole.error() == parts.error() && whole.status() == parts.status());
    require(whole.state() == HttpResponse::State::Complete || whole.state() == HttpResponse::State::Failed);
    if (whole.state() == HttpResponse::State::Complete)
        require(whole.body() == parts.body() && whole.body().size() <= 1024);

    require(HtmlText::ToPlainText(bytes).size() <= bytes.size());
    return 0;
}
