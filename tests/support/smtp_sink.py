#!/usr/bin/python3
"""A local SMTP sink for the tests of the server's mail delivery.

Every message it accepts is stored in the folder as NNNN.eml (the bytes as received) and,
after it, NNNN.json: what Python's own e-mail parser makes of it (the decoded subject and
addresses, the date, the text, the defects it found). On request it refuses, stalls or
demands a login or STARTTLS, so that the tests can watch the server retry.

    smtp_sink.py --dir DIR [--port N] [--refuse N] [--stall N] [--refuse-while FILE]
                 [--auth USER:PASSWORD] [--tls-cert CERT --tls-key KEY]

--refuse N        the first N recipients are answered 451 (after the stalled ones)
--stall N         the first N recipients are never answered (the client has to give up);
                  each leaves a file stall-K in the folder when it is reached
--refuse-while F  while F exists, recipients are answered with the reply code written in F
                  (451 when it is empty)
It prints "listening on 127.0.0.1:PORT" once it accepts connections.
"""

import argparse
import asyncio
import email
import email.header
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Sink:
    def __init__(self, args):
        self.dir = args.dir
        self.refuse = args.refuse
        self.stall = args.stall
        self.refuse_while = args.refuse_while
        self.recipients_seen = 0
        self.stored = len([n for n in os.listdir(self.dir) if n.endswith(".eml")])

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self.recipients_seen += 1
        n = self.recipients_seen
        if n <= self.stall:
            open(os.path.join(self.dir, "stall-%d" % n), "w").close()
            await asyncio.sleep(3600)
        if n <= self.stall + self.refuse:
            return "451 4.3.0 Gecici olarak alinamiyor"
        if self.refuse_while and os.path.exists(self.refuse_while):
            with open(self.refuse_while) as f:
                code = f.read().strip() or "451"
            return code + " Su anda alinamiyor"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        self.stored += 1
        base = os.path.join(self.dir, "%04d" % self.stored)
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        defects = [type(d).__name__ for d in msg.defects]
        for name, value in msg.items():
            defects += ["%s: %s" % (name, type(d).__name__) for d in getattr(value, "defects", [])]
        date = msg["date"]
        body = msg.get_content() if msg.get_content_maintype() == "text" else None
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "login": (session.auth_data.login.decode()
                      if isinstance(session.auth_data, LoginPassword) else None),
            "subject": str(msg["subject"]) if msg["subject"] is not None else None,
            "from": str(msg["from"]) if msg["from"] is not None else None,
            "to": str(msg["to"]) if msg["to"] is not None else None,
            "reply_to": str(msg["reply-to"]) if msg["reply-to"] is not None else None,
            # RFC 2047 decoding of the whole header (the structured parser keeps the blanks
            # between encoded words of a display name, which the RFC says to drop).
            "reply_to_decoded": (str(email.header.make_header(email.header.decode_header(
                email.message_from_bytes(raw)["Reply-To"]))) if msg["reply-to"] is not None
                else None),
            "reply_to_address": (msg["reply-to"].addresses[0].addr_spec
                                 if msg["reply-to"] is not None else None),
            "date": date.datetime.isoformat() if date is not None and date.datetime else None,
            "message_id": str(msg["message-id"]) if msg["message-id"] is not None else None,
            "mime_version": str(msg["mime-version"]) if msg["mime-version"] else None,
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "transfer_encoding": msg.get("content-transfer-encoding"),
            "body": body.replace("\r\n", "\n") if body is not None else None,
            "defects": defects,
            "longest_line": max(len(line) for line in raw.split(b"\r\n")),
            "bare_line_feeds": raw.replace(b"\r\n", b"").count(b"\n"),
        }
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(summary, f, ensure_ascii=False)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--refuse", type=int, default=0)
    p.add_argument("--stall", type=int, default=0)
    p.add_argument("--refuse-while")
    p.add_argument("--auth")
    p.add_argument("--tls-cert")
    p.add_argument("--tls-key")
    args = p.parse_args()

    handler = Sink(args)
    options = {}
    if args.auth:
        user, password = args.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
                  and auth_data.password.decode() == password)
            return AuthResult(success=ok, auth_data=auth_data)

        options.update(authenticator=authenticator, auth_required=True,
                       auth_require_tls=bool(args.tls_cert))
    if args.tls_cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        options.update(tls_context=context, require_starttls=True)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler, decode_data=False, **options),
                           "127.0.0.1", args.port))
    port = server.sockets[0].getsockname()[1]
    print("listening on 127.0.0.1:%d" % port, flush=True)
    loop.run_forever()


if __name__ == "__main__":
    sys.exit(main())
