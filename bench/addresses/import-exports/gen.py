#!/usr/bin/env python3
"""gen.py OUT: writes one folder per export shape (vCard 2.1/3.0/4.0 as Windows Mail, Outlook, Google, Apple,
Thunderbird and Android write them; CSV as Outlook Express, Outlook, Thunderbird and Gmail write them),
in CP932 or UTF-8, with or without a byte-order mark."""
import os, sys, shutil
out = sys.argv[1]
shutil.rmtree(out, ignore_errors=True); os.makedirs(out)
def put(name, fname, text, enc="utf-8", bom=False):
    d = os.path.join(out, name); os.makedirs(d)
    data = text.replace("\n", "\r\n").encode(enc)
    if bom: data = b"\xef\xbb\xbf" + data
    open(os.path.join(d, fname), "wb").write(data)
def card(version, lines, fn="山田 太郎"):
    return "BEGIN:VCARD\nVERSION:%s\nN:山田;太郎;;;\nFN:%s\n%s\nEND:VCARD\n" % (version, fn, "\n".join(lines))
V = []
V.append(("v21-winmail-pref-then-internet", card("2.1", ["EMAIL;PREF;INTERNET:taro@example.jp", "EMAIL;INTERNET:taro@home.example.ne.jp"]), "cp932"))
V.append(("v21-winmail-one", card("2.1", ["EMAIL;PREF;INTERNET:taro@example.jp"]), "cp932"))
V.append(("v21-outlook-charset", "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=shift_jis:山田;太郎\nFN;CHARSET=shift_jis:山田 太郎\nORG;CHARSET=shift_jis:例株式会社\nEMAIL;PREF;INTERNET:taro@example.co.jp\nEMAIL;INTERNET:yamada@example.jp\nEND:VCARD\n", "cp932"))
V.append(("v21-android-home-work", card("2.1", ["EMAIL;HOME:taro@home.example.ne.jp", "EMAIL;WORK:taro@work.example.co.jp"]), "utf-8"))
V.append(("v21-android-qp-name", "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0;=E5=A4=AA=E9=83=8E;;;\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=E7=94=B0=20=E5=A4=AA=E9=83=8E\nEMAIL;HOME:taro@example.jp\nEMAIL;X-携帯:taro@docomo.ne.jp\nEND:VCARD\n", "utf-8"))
V.append(("v30-google-home-work-two-cards", card("3.0", ["EMAIL;TYPE=INTERNET;TYPE=HOME:taro@gmail.example.com", "EMAIL;TYPE=INTERNET;TYPE=WORK:taro@work.example.co.jp"]) + card("3.0", ["EMAIL;TYPE=INTERNET:hanako@example.jp"], "佐藤 花子"), "utf-8"))
V.append(("v30-google-one", card("3.0", ["EMAIL;TYPE=INTERNET:taro@example.jp"]), "utf-8"))
V.append(("v30-apple-grouped-pref", card("3.0", ["item1.EMAIL;type=INTERNET;type=pref:taro@icloud.example.com", "item1.X-ABLabel:_$!<Other>!$_", "item2.EMAIL;type=INTERNET;type=WORK:taro@work.example.co.jp", "EMAIL;type=INTERNET;type=HOME:taro@home.example.ne.jp"]), "utf-8"))
V.append(("v30-pref-in-type-list", card("3.0", ["EMAIL;TYPE=INTERNET,HOME:taro@home.example.ne.jp", "EMAIL;TYPE=INTERNET,WORK,PREF:taro@example.jp"]), "utf-8"))
V.append(("v30-same-address-twice", card("3.0", ["EMAIL;TYPE=INTERNET,PREF:taro@example.jp", "EMAIL;TYPE=INTERNET,HOME:Taro@Example.jp"]), "utf-8"))
V.append(("v30-one-refused-one-good", card("3.0", ["EMAIL;TYPE=INTERNET,PREF:taro@example.jp様", "EMAIL;TYPE=INTERNET:taro@example.jp"]), "utf-8"))
V.append(("v30-bom", card("3.0", ["EMAIL;TYPE=INTERNET:taro@example.jp", "EMAIL;TYPE=INTERNET:t.yamada@example.co.jp"]), "utf-8-bom"))
V.append(("v40-thunderbird-pref1-last", card("4.0", ["EMAIL;TYPE=home:taro@home.example.ne.jp", "EMAIL;TYPE=work:taro@work.example.co.jp", "EMAIL;PREF=1:taro@example.jp"]), "utf-8"))
V.append(("v40-pref-values", card("4.0", ["EMAIL;PREF=2:second@example.jp", "EMAIL;PREF=1:first@example.jp"]), "utf-8"))
V.append(("v21-x400-and-internet", card("2.1", ["EMAIL;X400:c=JP;a= ;p=Example;s=Yamada", "EMAIL;PREF;INTERNET:taro@example.jp"]), "cp932"))
V.append(("v30-no-email", card("3.0", ["TEL;TYPE=CELL:090-0000-0000"]), "utf-8"))
for name, text, enc in V:
    put(name, "contact.vcf", text, "utf-8" if enc == "utf-8-bom" else enc, enc == "utf-8-bom")
C = []
C.append(("csv-oe-two-fields", "名前,電子メール アドレス\n山田 太郎,taro@example.jp\n佐藤 花子,hanako@example.co.jp\n", "cp932"))
C.append(("csv-third-field-address", "名前,電子メール アドレス\n山田,taro@example.jp,hanako@example.co.jp\n", "cp932"))
C.append(("csv-trailing-empty-fields", "名前,電子メール アドレス,\n山田,taro@example.jp,\n佐藤,sato@example.jp,,\n", "cp932"))
C.append(("csv-outlook-phone-column", "名前,電子メール アドレス,勤務先電話番号\n山田 太郎,taro@example.jp,03-0000-0000\n佐藤 花子,hanako@example.co.jp,\n", "cp932"))
C.append(("csv-quoted-comma-and-note", '名前,電子メール アドレス,メモ\n"山田, 太郎",taro@example.jp,"二行の\nメモ"\n', "utf-8"))
C.append(("csv-bom-third-field", "Name,E-mail Address\n山田,taro@example.jp,taro@home.example.ne.jp\n", "utf-8-bom"))
C.append(("csv-thunderbird", "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email\n太郎,山田,山田 太郎,,taro@example.jp,taro@home.example.ne.jp\n", "utf-8"))
C.append(("csv-gmail", "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value\n山田 太郎,太郎,山田,* Home,taro@gmail.example.com\n", "utf-8"))
C.append(("csv-two-fields-utf8", "Name,E-mail Address\n山田 太郎,taro@example.jp\n", "utf-8"))
for name, text, enc in C:
    put(name, "book.csv", text, "utf-8" if enc == "utf-8-bom" else enc, enc == "utf-8-bom")
print(len(V) + len(C), "cases")
