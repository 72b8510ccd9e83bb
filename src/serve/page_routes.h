// What the server answers: the page, its data and the booking of a trip, each only under the
// access token (the address's first part).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "serve/http_server.h"

class PageRoutes : public HttpRoutes {
  public:
    // data answers GET data; book answers POST book with the request's body.
    using DataSource = std::function<HttpAnswer()>;
    using Booking = std::function<HttpAnswer(const std::string& body)>;
    PageRoutes(std::string token, DataSource data, Booking book);

    bool Admit(std::string_view path) override;
    HttpAnswer Answer(const HttpRequest& request) override;
    // The root of Orvik's certificate authority, offered at orvik-root.crt for a phone to
    // install; none offered while empty.
    void OfferRootCertificate(std::string pem) { rootPem_ = std::move(pem); }
    // Where the page is over HTTPS and the root's fingerprint, told at GET https as JSON
    // ({"url": ..., "fingerprint": ...}); 404 while not set.
    void OfferHttps(std::string url, std::string fingerprint) {
        httpsUrl_ = std::move(url);
        fingerprint_ = std::move(fingerprint);
        OfferHttpsOrigin();
    }

  private:
    void OfferHttpsOrigin();

    // The page's policy, which lets the plain page ask the HTTPS address whether the phone
    // trusts the authority; kPagePolicy until HTTPS is offered.
    std::string pagePolicy_;
    std::string rootPem_;
    std::string httpsUrl_;
    std::string fingerprint_;
    std::string token_;
    DataSource data_;
    Booking book_;
};

// The JSON answer of a request the page should tell the user about.
HttpAnswer JsonAnswer(unsigned status, std::string body);
