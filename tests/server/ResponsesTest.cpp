// SPDX-License-Identifier: GPL-3.0-or-later
// The response classes on a connection that offers each of them, and Basic authentication beside it.
#include "server/Core/Responses/HTTPAsyncFileResponse.h"
#include "server/Core/Responses/HTTPDataResponse.h"
#include "server/Core/Responses/HTTPDynamicFileResponse.h"
#include "server/Core/Responses/HTTPErrorResponse.h"
#include "server/Core/Responses/HTTPRedirectResponse.h"
#include "tests/server/ServerFixture.h"

using namespace tomelet;
using namespace tomelet::test;
using namespace tomelet::http;

namespace {

// Chunked, with its first data a turn later, and more than one connection queues at once.
class LateChunks : public HTTPDataResponse, public std::enable_shared_from_this<LateChunks>
{
public:
    LateChunks(std::string data, std::shared_ptr<HTTPResponseOwner> owner)
        : HTTPDataResponse(std::move(data))
        , m_owner(owner)
    {}
    bool isChunked() override { return true; }
    bool delayResponseHeaders() override
    {
        if (m_asked) return false;
        m_asked = true;
        if (const auto owner = m_owner.lock()) owner->responseHasAvailableData(shared_from_this());
        return true;
    }

private:
    std::weak_ptr<HTTPResponseOwner> m_owner;
    bool m_asked = false;
};

class Offering : public HTTPConnection
{
public:
    using HTTPConnection::HTTPConnection;

protected:
    bool isPasswordProtected(const std::string &path) override { return path == "/basic"; }
    bool useDigestAccessAuthentication() override { return false; }
    std::shared_ptr<HTTPResponse> httpResponseForMethod(const std::string &method, const std::string &uri) override
    {
        const std::string file = filePathForURI("/file");
        if (uri == "/basic") return std::make_shared<HTTPDataResponse>("in");
        if (uri == "/teapot") return std::make_shared<HTTPErrorResponse>(418);
        if (uri == "/redirect") return std::make_shared<HTTPRedirectResponse>("/elsewhere");
        if (uri == "/late") return std::make_shared<LateChunks>(std::string(3 << 20, 'z'), shared_from_this());
        if (uri == "/async")
            return HTTPAsyncFileResponse::withFilePath(file, weak_from_this(), config().fileQueue, connectionQueue());
        if (uri.starts_with("/dynamic"))
            return HTTPDynamicFileResponse::withFilePath(filePathForURI(uri), weak_from_this(), "%%",
                                                         {{"NAME", "Tomelet"}, {"EMPTY", ""}});
        return HTTPConnection::httpResponseForMethod(method, uri);
    }
};

} // namespace

class ResponsesTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        startServer(
            [](auto socket, auto config) { return std::make_shared<Offering>(std::move(socket), std::move(config)); });
    }
    Reply ask(const std::string &uri, const std::string &fields = {})
    {
        RawClient client(port());
        client.send("GET " + uri + " HTTP/1.1\r\n" + fields + "\r\n");
        Reply reply = client.receive();
        client.send("GET /teapot HTTP/1.1\r\n\r\n");
        EXPECT_EQ(client.receive().status, 418) << "the framing before this reply was wrong: " << uri;
        return reply;
    }
};

TEST_F(ResponsesTest, statusAndHeaders)
{
    const Reply reply = ask("/redirect");
    EXPECT_EQ(std::to_string(reply.status) + reply.header("location"), "302/elsewhere");
}

TEST_F(ResponsesTest, chunkedBodiesOfAllSizes)
{
    EXPECT_EQ(ask("/late").body, std::string(3 << 20, 'z'));
    EXPECT_EQ(ask("/late", "Range: bytes=0-1\r\n").status, 200);
}

TEST_F(ResponsesTest, keysAreReplacedWhereverTheFileIsCut)
{
    const std::string filler(32 * 1024 - 3, 'x');
    const struct
    {
        std::string file;
        std::string body;
    } rows[] = {
        {"", ""},
        {"Hello %%NAME%%!", "Hello Tomelet!"},
        {"%%EMPTY%%", ""},
        {"100%% of %%NAME%% and %%OTHER%%NAME%%", "100%% of Tomelet and %%OTHERTomelet"},
        {filler + "%%NAME%%" + filler + "%%NAME%", filler + "Tomelet" + filler + "%%NAME%"},
    };
    int number = 0;
    for (const auto &row : rows) {
        const std::string name = "dynamic" + std::to_string(++number);
        put(name, row.file);
        EXPECT_EQ(ask("/" + name).body, row.body) << row.file.substr(0, 80);
    }
}

TEST_F(ResponsesTest, largeFilesComeWholeAndInRanges)
{
    std::string content;
    for (int i = 0; content.size() < (20U << 20); ++i) content += std::to_string(i) + "\n";
    put("file", content);
    EXPECT_TRUE(ask("/async").body == content);
    EXPECT_TRUE(ask("/file").body == content);
    EXPECT_EQ(ask("/async", "Range: bytes=10000000-10000009\r\n").body, content.substr(10000000, 10));
    const Reply ranges = ask("/async", "Range: bytes=0-999999,15000000-17999999,-5\r\n");
    EXPECT_NE(ranges.body.find(content.substr(15000000, 3000000)), std::string::npos);
    EXPECT_EQ(ranges.header("Content-Length"), std::to_string(ranges.body.size()));
}

TEST_F(ResponsesTest, indexFilesStandForTheirFolder)
{
    put("book/index.htm", "index");
    put("bare/x", "");
    EXPECT_EQ(ask("/book/").body, "index");
    EXPECT_EQ(ask("/bare").status, 404);
    EXPECT_EQ(ask("/../root-evil").status, 404);
}

TEST_F(ResponsesTest, basicAuthentication)
{
    EXPECT_TRUE(ask("/basic").header("WWW-Authenticate").starts_with("Basic realm="));
    EXPECT_EQ(ask("/basic", "Authorization: Basic VG9tZWxldDpzZWNyZXQ=\r\n").body, "in");
    for (const char *bad : {"VG9tZWxldDpzZWNyZXR4", "VG9tZWxldA==", "b3RoZXI6c2VjcmV0", "***"})
        EXPECT_EQ(ask("/basic", "Authorization: Basic " + std::string(bad) + "\r\n").status, 401) << bad;
}
