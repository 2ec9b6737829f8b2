/* Dictionary marks: the dictionary editor lists the tables whose description holds
   "(словарь)" and titles them with the text in front of the mark (at most 50 characters). */

comment on table OPF is 'Организационно-правовые формы (словарь)';
comment on table SUBJECT is 'Регионы (словарь)';
comment on table POST is 'Должности (словарь)';
comment on table PAY_KIND is 'Виды платежей (словарь)';
comment on table pkind is 'Виды протоколов (словарь)';
comment on table DECISION is 'Решения (движение) (словарь)';
comment on table insurer is 'Страховщики (словарь)';
comment on table checkkind is 'Виды проверок (словарь)';
comment on table np is 'Направления проверок (словарь)';
comment on table business_field is 'Виды деятельности (словарь)';
comment on table chv is 'Членские взносы в месяц (словарь)';

/* Rows the program itself writes and so relies on */

insert into business_field (abbreviation, NAME) values ('С', 'Строительство');
insert into PAY_KIND (CODE, NAME) values ('членские', 'Членские взносы');
insert into PAY_KIND (CODE, NAME) values ('вст', 'Вступительный взнос');
insert into PAY_KIND (CODE, NAME) values ('ВВ', 'Взнос в КФ возмещения вреда');
insert into PAY_KIND (CODE, NAME) values ('ОДО', 'Взнос в КФ обеспечения договорных обязательств');
insert into OPF (SHORT_NAME, NAME, NAME_R) values ('ООО', 'Общество с ограниченной ответственностью',
    'Общества с ограниченной ответственностью');

commit;
