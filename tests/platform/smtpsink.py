"""Mail sink for the tests of the SMTP mail transport.

Started by the tests as
    /usr/bin/python3 -m aiosmtpd -n -l 127.0.0.1:PORT -c smtpsink.Sink FOLDER
with this folder on PYTHONPATH. Every message received is parsed and written to FOLDER as
message-N.json (envelope, headers, text body, attachments) with each attachment's bytes in
message-N-attachment-M.bin. The JSON file is renamed into place last, so a test that sees it
can read everything. A recipient whose address starts with "refused@" is refused (550).
"""

import email
import email.policy
import json
import os


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    @classmethod
    def from_cli(cls, parser, *args):
        if len(args) != 1:
            parser.error("smtpsink.Sink takes the folder to write messages to")
        return cls(args[0])

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused@"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.folder, "message-%d" % self.count)
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "headers": {key: str(value) for key, value in message.items()},
            "body": None,
            "attachments": [],
        }
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment" or part.get_filename():
                path = "%s-attachment-%d.bin" % (stem, len(record["attachments"]) + 1)
                with open(path, "wb") as out:
                    out.write(part.get_payload(decode=True))
                record["attachments"].append(
                    {"filename": part.get_filename(), "path": path,
                     "content_type": part.get_content_type()})
            elif part.get_content_type() == "text/plain" and record["body"] is None:
                record["body"] = part.get_content()
        with open(stem + ".raw", "wb") as out:
            out.write(raw)
        with open(stem + ".json.part", "w", encoding="utf-8") as out:
            json.dump(record, out)
        os.replace(stem + ".json.part", stem + ".json")
        return "250 Message accepted for delivery"
