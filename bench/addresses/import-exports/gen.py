#!/usr/bin/env python3
"""gen.py OUT: writes one folder per export shape (vCard 2.1/3.0/4.0 as Windows Mail, Outlook, Google, Apple,
Thunderbird, Android and feature phones write them, quoted-printable names among them; CSV as Outlook
Express, Outlook, Thunderbird, Google and Gmail write them, with or without the heading of the columns),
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
# Imported with his work and home addresses, the X.400 line left out.
V.append(("v21-outlook-x400-work-home", card("2.1", ["EMAIL;PREF;INTERNET:taro@work.example.co.jp", "EMAIL;X400:c=JP;a= ;p=Example;o=Sales;s=Yamada;g=Taro", "EMAIL;INTERNET:taro@home.example.ne.jp"]), "cp932"))
V.append(("v21-x400-alone-beside-a-card", card("2.1", ["EMAIL;X400:c=JP;a= ;p=Example;s=Yamada"]) + card("2.1", ["EMAIL;INTERNET:hanako@example.jp"], "佐藤 花子"), "cp932"))
# Android writes a long quoted-printable value over lines that end in "=" (a soft line break).
qp = lambda t, enc="utf-8": "".join("=%02X" % b for b in t.encode(enc))
long_qp = qp("山田 太郎（営業部 第一課）")
V.append(("v21-android-qp-soft-breaks", "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:%s;%s;;;\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:%s=\n%s\nTEL;CELL:090-0000-0000\nEMAIL;HOME:taro@example.jp\nEND:VCARD\n" % (qp("山田"), qp("太郎"), long_qp[:72], long_qp[72:]), "utf-8"))
# Feature phones: Shift_JIS in quoted-printable, CP932's own characters too.
V.append(("v21-phone-sjis-qp", "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:%s;%s\nFN;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:%s\nEMAIL;INTERNET:taro@docomo.example.ne.jp\nEND:VCARD\n" % (qp("山田", "cp932"), qp("太郎", "cp932"), qp("㈱例 山田 太郎", "cp932")), "cp932"))
V.append(("v21-qp-no-charset", "BEGIN:VCARD\nVERSION:2.1\nFN;ENCODING=QUOTED-PRINTABLE:%s\nEMAIL;INTERNET:taro@example.jp\nEND:VCARD\n" % qp("山田 太郎"), "utf-8"))
V.append(("v21-qp-latin1", "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Jos=E9 Garc=EDa\nEMAIL;INTERNET:jose@example.es\nEND:VCARD\n", "utf-8"))
V.append(("v30-same-address-in-one-line", card("3.0", ["EMAIL;TYPE=INTERNET:taro@example.jp\\, taro@example.jp"]), "utf-8"))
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
# Without the heading of its columns: the first row is a contact.
C.append(("csv-headerless-oe", "山田 太郎,taro@example.jp\n佐藤 花子,hanako@example.co.jp\n", "cp932"))
C.append(("csv-headerless-one-row-utf8", "山田 太郎,taro@example.jp\n", "utf-8"))
C.append(("csv-headerless-first-refused", "山田 太郎,taro@example.jp様\n佐藤 花子,hanako@example.co.jp\n", "cp932"))
C.append(("csv-same-address-twice-in-a-cell", '名前,電子メール アドレス\n山田 太郎,"taro@example.jp, taro@example.jp"\n佐藤 花子,"hanako@example.jp; Hanako@Example.jp"\n', "cp932"))
# Refused contacts, contacts with one address refused and rows with a note, more than the box names.
mixed = "名前,電子メール アドレス,メモ\n" + "".join("拒否%d,r%d@example.jp様\n" % (i, i) for i in range(6)) \
    + "".join('一部%d,"p%d@example.jp, p%d@example.jp。co.jp"\n' % (i, i, i) for i in range(2)) \
    + "".join("メモ%d,m%d@example.jp,%d 行目のメモ\n" % (i, i, i) for i in range(3))
C.append(("csv-three-kinds-left-out", mixed, "cp932"))
C.append(("csv-google-full", "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,Family Name Yomi,Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,Gender,Location,Billing Information,Directory Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Language,Photo,Group Membership,E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value\n山田 太郎,太郎,,山田,やまだ たろう,たろう,,やまだ,,,,,,,,,,,,,,,,,,,,,* myContacts,* Home,taro@gmail.example.com ::: taro@example.jp,Work,taro@work.example.co.jp,Mobile,090-0000-0000\n", "utf-8"))
C.append(("csv-outlook-full", "First Name,Middle Name,Last Name,Title,Suffix,Nickname,Given Yomi,Surname Yomi,E-mail Address,E-mail 2 Address,E-mail 3 Address,Home Phone\nTaro,,Yamada,,,,,,taro@example.jp,taro@home.example.ne.jp,,03-0000-0000\n", "utf-8"))
C.append(("csv-two-fields-utf8", "Name,E-mail Address\n山田 太郎,taro@example.jp\n", "utf-8"))
for name, text, enc in C:
    put(name, "book.csv", text, "utf-8" if enc == "utf-8-bom" else enc, enc == "utf-8-bom")
print(len(V) + len(C), "cases")
